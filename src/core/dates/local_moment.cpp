/*
 * Converts between a date with a time of day and a wall-clock moment, and between a moment and its
 * "YYYY-MM-DD HH:MM:SS" text. ParseMomentText undoes MomentText by taking one fixed-width digit
 * field after another through Field, checking ranges, and building the moment with MomentOf.
 */
#include "local_moment.h"

#include <charconv>
#include <cstdio>

using namespace std::chrono;

LocalMoment MomentOf(year_month_day day, milliseconds timeOfDay) { return local_days(day) + timeOfDay; }

year_month_day DayOf(LocalMoment moment) { return year_month_day(floor<days>(moment)); }

LocalMoment StartOfNextDay(LocalMoment moment) { return floor<days>(moment) + days(1); }

std::string MomentText(LocalMoment moment) {
  const local_days day = floor<days>(moment);
  const year_month_day date(day);
  // Flooring to whole seconds drops the milliseconds, so 10:13:27.900 prints as 10:13:27.
  const hh_mm_ss time(floor<seconds>(moment - day));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                int(time.seconds().count()));
  return text;
}

namespace {
// A field of exactly `width` digits, then `after` (or the end where it is '\0').
bool Field(std::string_view& text, std::size_t width, char after, int& value) {
  if (text.size() < width) return false;
  for (std::size_t i = 0; i < width; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  // Every byte was checked to be a digit and at most four are read, so the value always fits an
  // int.
  std::from_chars(text.data(), text.data() + width, value);
  text.remove_prefix(width);
  if (after == '\0') return true;
  if (text.empty() || text.front() != after) return false;
  text.remove_prefix(1);
  return true;
}
}  // namespace

std::optional<LocalMoment> ParseMomentText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int y = 0, m = 0, d = 0, h = 0, min = 0, s = 0;
  if (!Field(text, 4, '-', y) || !Field(text, 2, '-', m) || !Field(text, 2, ' ', d) || !Field(text, 2, ':', h) ||
      !Field(text, 2, '\0', min))
    return std::nullopt;
  // Seconds are optional: after the minutes comes either the end or ':' with exactly two digits,
  // so "10:13:" fails.
  if (!text.empty() && (text.front() != ':' || (text.remove_prefix(1), !Field(text, 2, '\0', s)))) return std::nullopt;
  if (!text.empty() || h > 23 || min > 59 || s > 59) return std::nullopt;
  const year_month_day day{year(y), month(unsigned(m)), std::chrono::day(unsigned(d))};
  // ok() rejects dates the calendar lacks, such as 2026-02-30 or month 13.
  if (!day.ok()) return std::nullopt;
  return MomentOf(day, hours(h) + minutes(min) + seconds(s));
}
