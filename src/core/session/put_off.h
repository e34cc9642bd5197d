#pragma once
// "Später erinnern": how long the user puts the listed tasks off.
#include "core/dates/real_moment.h"

enum class TPutOff {
  In10Minutes,  // "In &10 Minuten"
  In1Hour,      // "In 1 &Stunde"
  Tomorrow,     // "&Morgen": from the first moment of the next day
};

// The moment from which the tasks put off at `now` are due again: ten
// minutes or an hour of real time later, or the first moment of the next day.
RealMoment PutOffEnd(TPutOff choice, RealMoment now);
