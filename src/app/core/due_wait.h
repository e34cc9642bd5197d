#pragma once
// How long the running program's timer waits for the next check: until
// just after the next due moment, or the day change (a date without a year
// names another moment then), whichever comes first. Nothing else wakes an
// idle program but its clock, once a second, which also notices a wait
// that a suspend or a changed clock has overrun (DueCheckOverdue).
#include "platform/dates/real_moment.h"

#include <optional>

std::chrono::milliseconds WaitForDueMoment(const std::optional<RealMoment>& next, RealMoment now);
