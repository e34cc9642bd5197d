/*
 * Scans a task list for reminders and tracks the next moment anything comes due. TimingOf reads
 * each enabled task's due moment, repeat rule and ahead-listing start; Scan, TaskSet and
 * TasksReplaced all build on it. Every coming moment goes through Coming, which keeps FNextDue the
 * earliest one. FRemindedAt records each due moment reminded of, so a task reminds once per due
 * moment. MoveTo moves a repeating task on to another occurrence, rewriting its date text and
 * clearing its put-off.
 */
#include "run_reminders.h"

#include "ahead.h"

#include <algorithm>

using namespace std::chrono;

namespace {

// What a task's date and keys say about when it comes due and when it is
// listed ahead.
struct Timing {
  // The time part is the distance from the start of the dated day to the dated moment.
  TDateTime Date;  // the wall time its date names
  RealMoment Due;
  // From when it is listed ahead, where it is before it comes due: the
  // first of its days ahead, the day after it was last listed, or the end
  // of its put-off, whichever is latest.
  std::optional<RealMoment> AheadFrom;
  Recurrence Repeats;
};

std::optional<Timing> TimingOf(const TaskList& rows, std::size_t i, year_month_day today,
                               const DateSettings& settings) {
  const Task& task = rows[i];
  if (!task.Enabled) return std::nullopt;
  const std::optional<LocalMoment> dated = DateTextMoment(task.DateText, today, settings);
  if (!dated) return std::nullopt;
  const TaskExtras& extras = rows.Extras(i);
  // The due moment comes from DueFrom over the real dated moment and any put-off. A task without
  // extras neither repeats nor lists ahead.
  Timing timing{{DayOf(*dated), *dated - floor<days>(*dated)}, DueFrom(RealOf(*dated), rows.PutOffUntil(i)), {}, {}};
  if (extras.empty()) return timing;
  timing.Repeats = ParseRecurrence(extras.Repeat);
  if (const unsigned daysAhead = ParseDaysAhead(extras.Ahead)) {
    // Each later candidate only pushes the start back: a day already listed moves it to the next
    // day's start, and a put-off moves it to the put-off's end.
    RealMoment from = RealOf(MomentOf(FirstDayAhead(timing.Date.Date, daysAhead)));
    if (const std::optional<TDate> listed = ParseDayText(extras.Listed))
      from = std::max(from, RealOf(MomentOf(*listed) + days(1)));
    if (const std::optional<RealMoment> until = rows.PutOffUntil(i)) from = std::max(from, *until);
    // A start at or after the due moment leaves AheadFrom empty, so the task is never listed
    // ahead.
    if (from < timing.Due) timing.AheadFrom = from;
  }
  return timing;
}

// A repeating task moved on to another occurrence: its date text in the
// form it had, the rule with the day it keeps, no put-off. Where that
// occurrence's days ahead have begun by `today`, it counts as listed today.
void MoveTo(TaskList& rows, std::size_t i, const Timing& timing, const TDateTime& occurrence, year_month_day today,
            const DateSettings& settings) {
  const unsigned anchor = AnchorDay(timing.Repeats, timing.Date.Date);
  rows.SetDateText(i, OccurrenceDateText(rows[i].DateText, occurrence, today, settings));
  TaskExtras extras = rows.Extras(i);
  const std::string rule = RecurrenceText(timing.Repeats.Rule, anchor, occurrence.Date);
  const unsigned daysAhead = ParseDaysAhead(extras.Ahead);
  const std::string listed =
      daysAhead && FirstDayAhead(occurrence.Date, daysAhead) <= today ? DayText(today) : std::string();
  extras.Repeat = rule;
  extras.PutOff = {};
  // Listed is set to today only where the new occurrence's days ahead have already begun, so Scan
  // does not list it again that day.
  extras.Listed = listed;
  rows.SetExtras(i, extras);
}

}  // namespace

std::vector<Reminder> RunReminders::Scan(TaskList& rows, bool autoDeactivate, RealMoment now,
                                         const DateSettings& settings) {
  const year_month_day today = DayOf(WallOf(now));
  // FNextDue is rebuilt from this scan alone. FScannedDay lets NothingNewAt skip scans for the
  // rest of this day.
  FNextDue.reset();
  FScannedDay = today;
  std::vector<Reminder> added;
  const auto coming = [&](std::size_t i) {
    const std::optional<Timing> timing = TimingOf(rows, i, today, settings);
    if (!timing) return;
    Coming(timing->Due);
    if (timing->AheadFrom) Coming(*timing->AheadFrom);
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::optional<Timing> timing = TimingOf(rows, i, today, settings);
    if (!timing) continue;
    const Task& task = rows[i];
    // A task not yet due may still be listed ahead. Once Listed is set, coming re-reads its
    // timing, so its next ahead moment is the next day's start rather than now.
    if (!IsDueAt(timing->Due, now)) {
      if (timing->AheadFrom && IsDueAt(timing->AheadFrom, now)) {
        const long daysLeft = (local_days(timing->Date.Date) - local_days(today)).count();
        Reminder ahead{task.Id, timing->Due, AheadLine(task.DateText, task.Message, daysLeft), true, {}, {}};
        added.push_back(std::move(ahead));
        rows.SetExtra(i, &TaskExtras::Listed, DayText(today));
      }
      coming(i);
      continue;
    }
    // A due moment already reminded of in this run, or marked by TaskSet, is skipped. A new due
    // moment, as after a put-off, reminds again.
    if (RemindedOf(task.Id, timing->Due)) continue;
    FRemindedAt[task.Id] = timing->Due;
    Reminder reminder{task.Id, timing->Due, ReminderLine(task), false, {}, {}};
    if (timing->Repeats.Rule == TRepeat::None) {
      if (autoDeactivate) rows.SetEnabled(i, false);
      if (!rows.Extras(i).Listed.empty()) rows.SetExtra(i, &TaskExtras::Listed, {});
      added.push_back(std::move(reminder));
      continue;
    }
    // Missed occurrences are one reminder, of the latest of them.
    const unsigned anchor = AnchorDay(timing->Repeats, timing->Date.Date);
    const CaughtUp caught = CatchUp(timing->Date, timing->Repeats.Rule, anchor, WallOf(now));
    // Where the task's own date is the latest due occurrence, its text stays as written; otherwise
    // the occurrence is written in the same form.
    reminder.Occurrence = caught.LastDue == timing->Date
                              ? std::string(task.DateText)
                              : OccurrenceDateText(task.DateText, caught.LastDue, today, settings);
    reminder.Line = ReminderLine(reminder.Occurrence, task.Message);
    // The row is moved before MovedTo is read, so PutOffListed restores Occurrence only while the
    // row still shows that text.
    MoveTo(rows, i, *timing, caught.Next, today, settings);
    reminder.MovedTo = rows[i].DateText;
    added.push_back(std::move(reminder));
    // Re-reading the moved task puts its next occurrence's due moment, and any ahead moment, into
    // FNextDue.
    coming(i);
  }
  FListed.insert(FListed.end(), added.begin(), added.end());
  return added;
}

bool RunReminders::NothingNewAt(RealMoment now) const {
  // True only on the same wall day as the last scan with no known moment reached. TasksReplaced
  // clears the day and so forces a scan.
  return FScannedDay && *FScannedDay == DayOf(WallOf(now)) && (!FNextDue || !IsDueAt(FNextDue, now));
}

void RunReminders::TaskSet(TaskList& rows, std::size_t index, RealMoment now, const DateSettings& settings) {
  const year_month_day today = DayOf(WallOf(now));
  std::optional<Timing> timing = TimingOf(rows, index, today, settings);
  if (!timing) return;
  // A repeating task dated before today moves on to its first occurrence on or after today's
  // start.
  if (timing->Repeats.Rule != TRepeat::None && timing->Date.Date < today) {
    const unsigned anchor = AnchorDay(timing->Repeats, timing->Date.Date);
    MoveTo(rows, index, *timing, CatchUp(timing->Date, timing->Repeats.Rule, anchor, MomentOf(today)).Next, today,
           settings);
    timing = TimingOf(rows, index, today, settings);
  }
  // A moment already past is recorded as reminded of, so Scan does not list it in this run.
  if (IsDueAt(timing->Due, now)) {
    FRemindedAt[rows[index].Id] = timing->Due;
    return;
  }
  Coming(timing->Due);
  if (!timing->AheadFrom) return;
  if (IsDueAt(timing->AheadFrom, now)) {
    rows.SetExtra(index, &TaskExtras::Listed, DayText(today));
    // Listed today, the task lists again at the next day's start, or comes due sooner if its due
    // moment is earlier.
    Coming(std::min(timing->Due, RealOf(StartOfNextDay(WallOf(now)))));
  } else {
    Coming(*timing->AheadFrom);
  }
}

void RunReminders::TasksReplaced(const TaskList& rows, RealMoment now, const DateSettings& settings) {
  const year_month_day today = DayOf(WallOf(now));
  FNextDue.reset();
  FScannedDay.reset();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::optional<Timing> timing = TimingOf(rows, i, today, settings);
    if (!timing) continue;
    const bool due = IsDueAt(timing->Due, now);
    // A due task not yet reminded of, or one ready to list ahead, makes the next moment `now`, so
    // the next check scans at once.
    Coming(due && !RemindedOf(rows[i].Id, timing->Due) ? now : timing->Due);
    if (!due && timing->AheadFrom) Coming(IsDueAt(timing->AheadFrom, now) ? now : *timing->AheadFrom);
  }
}
