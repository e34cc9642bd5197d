#pragma once
// The clock's moment (date_time.h) as a moment of the wall clock
// (local_moment.h), the form the due rule works in.
#include "date_time.h"
#include "local_moment.h"

inline LocalMoment MomentOf(const TDateTime& moment) { return MomentOf(moment.Date, moment.Time); }
