#pragma once
// Today's date and the current moment, local time. Everything that asks
// "what time is it" goes through here, so tests can fix the clock.
#include "date_time.h"
#include "real_moment.h"

#include <functional>

TDateTime Now();
TDate Date();
// The current moment of real time; under a test's clock, the first moment
// its wall time names.
RealMoment RealNow();

// Replaces the clock; an empty function restores the system clock.
void SetClockForTesting(std::function<TDateTime()> clock);
