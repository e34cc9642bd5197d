#pragma once
// The clock's moment (date_time.h) as a moment of the wall clock
// (local_moment.h), the form the due rule works in.
#include "date_time.h"
#include "local_moment.h"

inline LocalMoment MomentOf(const TDateTime& moment) {
  using namespace std::chrono;
  const year_month_day day{year(moment.Date.year()), month(unsigned(moment.Date.month())),
                           std::chrono::day(unsigned(moment.Date.day()))};
  return MomentOf(day, milliseconds(moment.Time.msecsSinceStartOfDay()));
}
