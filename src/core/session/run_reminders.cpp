#include "run_reminders.h"

std::vector<Reminder> RunReminders::Scan(TaskList& rows, bool autoDeactivate, RealMoment now,
                                         const DateSettings& settings) {
  const std::chrono::year_month_day today = DayOf(WallOf(now));
  FNextDue.reset();
  FScannedDay = today;
  std::vector<Reminder> added;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Enabled) continue;
    const std::optional<RealMoment> due = DueMoment(rows[i].DateText, rows.PutOffUntil(i), today, settings);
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

bool RunReminders::NothingNewAt(RealMoment now) const {
  return FScannedDay && *FScannedDay == DayOf(WallOf(now)) && (!FNextDue || !IsDueAt(FNextDue, now));
}

void RunReminders::TaskSet(const TaskList& rows, std::size_t index, RealMoment now, const DateSettings& settings) {
  const Task& task = rows[index];
  if (!task.Enabled) return;
  const std::optional<RealMoment> due = DueMoment(task.DateText, rows.PutOffUntil(index), DayOf(WallOf(now)), settings);
  if (!due) return;
  if (IsDueAt(due, now))
    FRemindedAt[task.Id] = *due;
  else
    Coming(*due);
}

void RunReminders::TasksReplaced(const TaskList& rows, RealMoment now, const DateSettings& settings) {
  const std::chrono::year_month_day today = DayOf(WallOf(now));
  FNextDue.reset();
  FScannedDay.reset();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Enabled) continue;
    const std::optional<RealMoment> due = DueMoment(rows[i].DateText, rows.PutOffUntil(i), today, settings);
    if (!due) continue;
    Coming(IsDueAt(due, now) && !RemindedOf(rows[i].Id, *due) ? now : *due);
  }
}
