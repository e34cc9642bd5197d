/*
 * Parses and formats the values behind reminding ahead: the day count, the day a task was last
 * listed, and the German text of a line listed ahead.
 */
#include "ahead.h"

#include "core/dates/local_moment.h"

#include <charconv>

unsigned ParseDaysAhead(std::string_view value) {
  unsigned days = 0;
  // At most three digits and no leading zero, so "07", "0" and "1000" give 0 before any parsing.
  if (value.empty() || value.size() > 3 || value.front() == '0') return 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), days);
  // from_chars stops at a non-digit, so "12a" fails the end check; 367 passes the parse but
  // exceeds kMostDaysAhead.
  if (error != std::errc() || end != value.data() + value.size() || days > kMostDaysAhead) return 0;
  return days;
}

TDate FirstDayAhead(const TDate& date, unsigned daysAhead) {
  return TDate(std::chrono::sys_days(date) - std::chrono::days(daysAhead));
}

std::string DaysLeftText(long daysLeft) {
  if (daysLeft <= 0) return "heute";
  if (daysLeft == 1) return "morgen";
  return "in " + std::to_string(daysLeft) + " Tagen";
}

std::string AheadLine(std::string_view dateText, std::string_view message, long daysLeft) {
  std::string line(dateText);
  return line.append(" - ").append(DaysLeftText(daysLeft)).append(": ").append(message);
}

// The date sits in the first ten characters of the moment's text; ParseDayText adds back a
// midnight time to read it.
std::string DayText(const TDate& day) { return MomentText(MomentOf(day)).substr(0, 10); }

std::optional<TDate> ParseDayText(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  const std::optional<LocalMoment> moment = ParseMomentText(std::string(text) + " 00:00");
  if (!moment) return std::nullopt;
  return DayOf(*moment);
}
