#pragma once
// A local calendar date, and a date with a time of day. Kept as plain
// fields rather than a moment on the time line, so that comparisons never
// pass through a time zone (a daylight saving gap must not make a task's
// moment invalid).
#include <chrono>
#include <compare>

// A calendar date; one that is not ok() (a default one, or 31 February) is no date.
using TDate = std::chrono::year_month_day;
// A time of day: the time since the day began.
using TTime = std::chrono::milliseconds;

struct TDateTime {
  TDate Date;
  TTime Time{0};

  friend bool operator==(const TDateTime&, const TDateTime&) = default;
  friend std::strong_ordering operator<=>(const TDateTime&, const TDateTime&) = default;
};

// The date of the numbers as written (year, month, day); no check.
constexpr TDate MakeDate(int year, int month, int day) {
  return TDate{std::chrono::year(year), std::chrono::month(unsigned(month)), std::chrono::day(unsigned(day))};
}
// The time of day of the numbers as written.
constexpr TTime MakeTime(int hour, int minute, int second = 0) {
  return std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
}
