#include "run_reminders.h"

#include <algorithm>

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
    FPutOffEnded.erase(rows[i].Id);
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
  if (!IsDueAt(due, now))
    Coming(*due);
  else if (FPutOffEnded.contains(task.Id))
    Coming(now);
  else
    FRemindedAt[task.Id] = *due;
}

void RunReminders::PutOffEnded(TaskId task, RealMoment now) {
  FPutOffEnded.insert(task);
  FRemindedAt.erase(task);
  Coming(now);
}

std::vector<Reminder> RunReminders::TakeListed(const std::vector<std::size_t>& lines) {
  if (lines.empty()) return std::exchange(FListed, {});
  std::vector<Reminder> taken, kept;
  for (std::size_t i = 0; i < FListed.size(); ++i)
    (std::find(lines.begin(), lines.end(), i) != lines.end() ? taken : kept).push_back(FListed[i]);
  FListed = std::move(kept);
  return taken;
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
