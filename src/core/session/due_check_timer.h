#pragma once
// The check at the next due moment, where the program does not run then:
// a timer of the user's service manager starts `nudgel CHECKONLY` at that
// moment. Each INI file has a timer of its own, which every arming replaces.
#include "core/dates/real_moment.h"
#include "core/session/user_timer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The timers of the check of `iniFile` (a native path) begin so.
std::string DueCheckFamily(std::string_view iniFile);

// The timer for the check of the program `exeFile` on `iniFile` (both
// native paths) at `due`, with `environment` (NAME=VALUE) for the check:
// the task due then is due a moment later, and the check starts no sooner
// than a second after `now`. Its moment is armed in UTC, which names every
// moment once, also across a change of daylight saving time. None for a
// moment more than 50 years ahead (a short year read in the next century,
// a put-off to the end of time): the service manager cannot hold it, or
// it is no moment anyone waits for.
std::optional<UserTimer> DueCheckTimer(std::string_view exeFile, std::string_view iniFile, RealMoment due,
                                       RealMoment now, std::vector<std::string> environment = {});
