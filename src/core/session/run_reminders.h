#pragma once
// What one run of the program has reminded of, and what comes next: the
// reminders the window lists, the due moment of every task it has reminded
// of (or that the user set with a moment already past), and the next
// moment a task comes due or is listed ahead. The session keeps it; the
// start, a check handed over and the timer all scan through it, so that
// nothing is listed twice.
#include "due_rule.h"
#include "recurrence.h"
#include "reminder.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class RunReminders {
 public:
  // The due rule over the tasks at `now`: a reminder for every enabled task
  // whose due moment has passed and was not reminded of in this run; with
  // auto-deactivate those tasks are unticked, except those that repeat,
  // which move on to their first occurrence still to come. A task that
  // reminds ahead and is within its days is listed once a day, its `Listed`
  // key set to the day. The reminders are listed, and the next due moment
  // is found anew.
  std::vector<Reminder> Scan(TaskList& rows, bool autoDeactivate, RealMoment now,
                             const DateSettings& settings = CurrentDateSettings());
  // Nothing can have come due since the last scan: its day is still today,
  // no task comes due before `now`, and no task was set since.
  bool NothingNewAt(RealMoment now) const;

  // The user set a task (added it, gave it a date, ticked it): a moment
  // already past is not reminded of in this run; a coming one is. A task
  // that repeats moves on from a day before today to its first occurrence
  // on today or later, and one that reminds ahead and is within its days
  // counts as listed today.
  void TaskSet(TaskList& rows, std::size_t index, RealMoment now, const DateSettings& settings = CurrentDateSettings());
  // The tasks are others now (the save took in another program's): the
  // next due moment is found among them, and the next check scans them all.
  // One that came due (or is to be listed ahead) and was not reminded of
  // makes the next moment `now`.
  void TasksReplaced(const TaskList& rows, RealMoment now, const DateSettings& settings = CurrentDateSettings());

  const std::vector<Reminder>& Listed() const { return FListed; }
  // The listed reminders, handed over to be put off: none is listed then.
  std::vector<Reminder> TakeListed() { return std::exchange(FListed, {}); }

  // The earliest moment after the last scan at which an enabled task comes
  // due or is listed ahead, with the tasks set since; none where no task
  // ever will.
  std::optional<RealMoment> NextDue() const { return FNextDue; }

 private:
  bool RemindedOf(TaskId task, RealMoment due) const {
    if (FRemindedAt.empty()) return false;
    const auto reminded = FRemindedAt.find(task);
    return reminded != FRemindedAt.end() && reminded->second == due;
  }
  void Coming(RealMoment due) {
    if (!FNextDue || due < *FNextDue) FNextDue = due;
  }

  std::vector<Reminder> FListed;
  std::unordered_map<TaskId, RealMoment> FRemindedAt;  // the due moment reminded of (or already past), by task
  std::optional<RealMoment> FNextDue;
  // The day of the last scan: a date text without a year (or with a short
  // one) names a moment of that day's year.
  std::optional<std::chrono::year_month_day> FScannedDay;
};
