#pragma once
// Today's date and the current moment, local time. Everything that asks
// "what time is it" goes through here, so tests can fix the clock.
#include "date_time.h"

#include <functional>

TDateTime Now();
TDate Date();

// Replaces the clock; an empty function restores the system clock.
void SetClockForTesting(std::function<TDateTime()> clock);
