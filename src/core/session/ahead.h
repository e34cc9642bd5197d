#pragma once
// A task that reminds ahead: from a number of days before its date (before
// each occurrence of a repeating one) it is listed once a day, with how far
// off the day is, until its date; on its date it reminds as any task does.
#include "core/dates/date_time.h"

#include <optional>
#include <string>
#include <string_view>

// The most days ahead a task can remind: a year's.
constexpr unsigned kMostDaysAhead = 366;

// The `Ahead<i>` key's value: a number of days from 1 to kMostDaysAhead in
// plain digits. Anything else reminds not ahead (0).
unsigned ParseDaysAhead(std::string_view value);

// The first day on which a task dated `date` is listed ahead.
TDate FirstDayAhead(const TDate& date, unsigned daysAhead);

// The `Listed<i>` key's value, the day a task was last listed ahead:
// "2026-12-21". Any other text is no day.
std::string DayText(const TDate& day);
std::optional<TDate> ParseDayText(std::string_view text);

// How far off the day is, as the line says it: "heute", "morgen",
// "in 3 Tagen".
std::string DaysLeftText(long daysLeft);

// The line of a task listed ahead: as a reminder line, with how far off the
// day is before the message: "24.12.2026 - in 3 Tagen: Geburtstag Anna".
std::string AheadLine(std::string_view dateText, std::string_view message, long daysLeft);
