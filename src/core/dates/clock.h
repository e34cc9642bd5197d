#pragma once
// Today's date and the current moment, local time. Everything that asks
// "what time is it" goes through here, so tests can fix the clock.
#include "date_time.h"
#include "local_moment.h"
#include "real_moment.h"

#include <functional>

TDateTime Now();
TDate Date();
// The same moment as the core reckons with moments, in real time
// (real_moment.h); under a test's clock the first moment its wall time
// names. The session never reads the clock: it is handed this, or a test's own.
RealMoment CurrentMoment();
using TClock = std::function<RealMoment()>;

// Replaces the clock; an empty function restores the system clock.
void SetClockForTesting(std::function<TDateTime()> clock);
