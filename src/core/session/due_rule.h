#pragma once
// When a task is due: the one rule that the start, a check handed over and
// the running program's timer all apply.
#include "core/dates/date_settings.h"
#include "core/dates/date_time.h"
#include "core/dates/local_moment.h"
#include "core/dates/real_moment.h"
#include "core/store/task_list.h"

#include <optional>
#include <string>
#include <string_view>

// The moment a date text names: the first moment of its day, or the time of
// day it carries. None for an empty text, one in parentheses, or one that
// does not parse. `today` gives the year of a date written without one, and
// the century of a short year.
std::optional<LocalMoment> DateTextMoment(std::string_view dateText, std::chrono::year_month_day today,
                                          const DateSettings& settings = CurrentDateSettings());

// The moment from which a task is due: its date's (real_moment.h's RealOf),
// or the end of its put-off where that is later. A put-off never makes a task due that its date does
// not; one whose text is no moment (none here) puts nothing off.
std::optional<RealMoment> DueMoment(std::string_view dateText, const std::optional<RealMoment>& putOffUntil,
                                    std::chrono::year_month_day today,
                                    const DateSettings& settings = CurrentDateSettings());

// The due moment of a task dated at `dated` with that put-off.
RealMoment DueFrom(RealMoment dated, const std::optional<RealMoment>& putOffUntil);

// Due once the current moment is later than the due moment.
inline bool IsDueAt(const std::optional<RealMoment>& due, RealMoment now) { return due && now > *due; }

// The date text, " - ", the message.
std::string ReminderLine(const Task& row);
std::string ReminderLine(std::string_view dateText, std::string_view message);

// The date text of another occurrence of a task dated `dateText`, as the
// program writes dates now: the short date, and the time of day where the
// task's date text has one.
std::string OccurrenceDateText(std::string_view dateText, const TDateTime& occurrence,
                               std::chrono::year_month_day today, const DateSettings& settings = CurrentDateSettings());
