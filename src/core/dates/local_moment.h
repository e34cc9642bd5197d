#pragma once
// A moment on the local wall clock, without a time zone: the moment a date
// text names, or the end of a put-off. Moments are compared as the clock on
// the wall reads them, so a change of time zone or of daylight saving time
// does what the wall clock says. Plain C++: the check at login uses it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

using LocalMoment = std::chrono::local_time<std::chrono::milliseconds>;

LocalMoment MomentOf(std::chrono::year_month_day day, std::chrono::milliseconds timeOfDay = {});
std::chrono::year_month_day DayOf(LocalMoment moment);
// The first moment of the day after the one `moment` lies in.
LocalMoment StartOfNextDay(LocalMoment moment);

// "2026-12-16 10:13:27": a moment as the INI file keeps it, in whole seconds.
std::string MomentText(LocalMoment moment);
// That text back, also without the seconds ("2026-12-16 10:13"); blanks
// around it are allowed. Any other text is no moment.
std::optional<LocalMoment> ParseMomentText(std::string_view text);
