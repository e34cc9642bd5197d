#pragma once
// Readable dates in test failures ("2026-12-16 10:00:00.000").
#include "core/dates/date_time.h"

#include <cstdio>
#include <optional>
#include <ostream>

// gtest finds a printer by the type's namespace: std::chrono's for the date.
namespace std::chrono {
inline void PrintTo(const year_month_day& date, std::ostream* os) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
  *os << text;
}
}  // namespace std::chrono

inline void PrintTo(const TDateTime& moment, std::ostream* os) {
  PrintTo(moment.Date, os);
  const long long ms = moment.Time.count();
  char text[32];
  std::snprintf(text, sizeof text, " %02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                ms % 1000);
  *os << text;
}
