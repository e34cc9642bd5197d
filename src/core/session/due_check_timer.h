#pragma once
// The check at the next due moment, where the program does not run then:
// a timer of the user's service manager starts `nudgel CHECKONLY` at that
// moment. Each INI file has a timer of its own, which every arming replaces.
#include "core/dates/local_moment.h"
#include "core/session/user_timer.h"

#include <string>
#include <string_view>

// The timer for the check of the program `exeFile` on `iniFile` (both
// native paths) at `due`: the task due then is due a moment later, and the
// check starts no sooner than a second after `now`.
UserTimer DueCheckTimer(std::string_view exeFile, std::string_view iniFile, LocalMoment due, LocalMoment now);
