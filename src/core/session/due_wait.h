#pragma once
// How long the running program's timer waits for the next check: until
// just after the next due moment, or the day change (a date without a year
// names another moment then), whichever comes first. The wait is kept on the
// wall clock (wall_alarm.h), so a suspend or a changed clock delays nothing.
#include "core/dates/real_moment.h"

#include <optional>

std::chrono::milliseconds WaitForDueMoment(const std::optional<RealMoment>& next, RealMoment now);
