#pragma once
// A task that comes back: every day, week, month or year, counted from its
// date. Its `Repeat<i>` key names the rule; the task's date is always its
// current occurrence, so that a program that knows only the date, the
// message and the tick sees an ordinary task.
#include "core/dates/date_time.h"
#include "core/dates/local_moment.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class TRepeat : std::uint8_t { None, Daily, Weekly, Monthly, Yearly };

// The rule, and for a monthly or yearly task the day of the month it falls
// on where the month has that day. A month without it (the 31st in April,
// 29 February outside leap years) takes its last day; the date then stands
// on that last day and cannot say which day it stands for, so the key
// keeps the day: "monthly,31", "yearly,29". Day 0: the date's own day.
struct Recurrence {
  TRepeat Rule = TRepeat::None;
  unsigned Day = 0;

  friend bool operator==(const Recurrence&, const Recurrence&) = default;
};

// "daily", "weekly", "monthly", "yearly", the last two optionally with
// ",<day>" (29 to 31). Anything else repeats nothing.
Recurrence ParseRecurrence(std::string_view value);
// The key's value for a rule whose current occurrence is `date`: the day
// only while the date stands on a shorter month's last day.
std::string RecurrenceText(TRepeat rule, unsigned anchorDay, const TDate& date);

// The day the rule falls on for a task dated `date`: the key's day where
// the date stands on the last day of a month too short for it, else the
// date's own day (a date edited by hand to any other day counts from there).
unsigned AnchorDay(const Recurrence& recurrence, const TDate& date);

// The occurrence `steps` periods after the one on `date`.
TDate OccurrenceAfter(const TDate& date, TRepeat rule, unsigned anchorDay, long steps);

// A task dated `date` that came due at `now`: the latest of its occurrences
// that came due by then (due once `now` is later than its moment, as any
// task is), and the first still to come. Occurrences missed while the
// program did not run collapse into the latest of them.
struct CaughtUp {
  TDateTime LastDue;
  TDateTime Next;
};
CaughtUp CatchUp(const TDateTime& date, TRepeat rule, unsigned anchorDay, LocalMoment now);
