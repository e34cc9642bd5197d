#pragma once
// A moment of real time (UTC), and its meeting with the wall clock of the
// local time zone. The due rule compares moments of real time, so that a
// change of daylight saving time neither skips nor repeats a reminder: a
// wall time that does not occur (the hour the clocks go forward) is the
// first moment after that gap, and one that occurs twice (the hour they
// go back) is its first occurrence. Plain C++ on the C library's zone.
#include "local_moment.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

using RealMoment = std::chrono::sys_time<std::chrono::milliseconds>;

// What the wall clock reads at `moment`.
LocalMoment WallOf(RealMoment moment);
// The first moment at which the wall clock reads `wall` or later: its first
// occurrence, or in a gap the moment the gap ends.
RealMoment RealOf(LocalMoment wall);
// How far the wall clock is ahead of UTC at `moment`.
std::chrono::seconds UtcOffsetAt(RealMoment moment);

// A moment as the INI file keeps it (local_moment.h's text), in whole
// seconds. A wall time the clock reads twice carries its offset where it
// names the second time ("2027-10-31 02:05:00 +01:00"), so that the text
// names one moment; every other text is the wall time alone.
std::string StoredMomentText(RealMoment moment);
// That text back: a wall time alone (RealOf), or with its offset the moment
// it names exactly. Any other text is no moment.
std::optional<RealMoment> ParseStoredMoment(std::string_view text);
