#include "run_reminders.h"

std::vector<Reminder> RunReminders::Scan(TaskList& rows, bool autoDeactivate, LocalMoment now,
                                         const DateSettings& settings) {
  const std::chrono::year_month_day today = DayOf(now);
  FNextDue.reset();
  FScannedDay = today;
  std::vector<Reminder> added;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Enabled) continue;
    const std::optional<LocalMoment> due = DueMoment(rows[i].DateText, rows.PutOffUntil(i), today, settings);
    if (!due) continue;
    if (!IsDueAt(due, now)) {
      Coming(*due);
      continue;
    }
    if (RemindedOf(rows[i].Id, *due)) continue;
    FRemindedAt[rows[i].Id] = *due;
    if (autoDeactivate) rows.SetEnabled(i, false);
    added.push_back({rows[i].Id, *due, ReminderLine(rows[i])});
  }
  FListed.insert(FListed.end(), added.begin(), added.end());
  return added;
}

bool RunReminders::NothingNewAt(LocalMoment now) const {
  return FScannedDay && *FScannedDay == DayOf(now) && (!FNextDue || !IsDueAt(FNextDue, now));
}

void RunReminders::TaskSet(const TaskList& rows, std::size_t index, LocalMoment now, const DateSettings& settings) {
  const Task& task = rows[index];
  if (!task.Enabled) return;
  const std::optional<LocalMoment> due = DueMoment(task.DateText, rows.PutOffUntil(index), DayOf(now), settings);
  if (!due) return;
  if (IsDueAt(due, now))
    FRemindedAt[task.Id] = *due;
  else
    Coming(*due);
}

void RunReminders::TasksReplaced(const TaskList& rows, LocalMoment now, const DateSettings& settings) {
  const std::chrono::year_month_day today = DayOf(now);
  FNextDue.reset();
  FScannedDay.reset();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Enabled) continue;
    const std::optional<LocalMoment> due = DueMoment(rows[i].DateText, rows.PutOffUntil(i), today, settings);
    if (!due) continue;
    Coming(IsDueAt(due, now) && !RemindedOf(rows[i].Id, *due) ? now : *due);
  }
}
