#include "task_session.h"

#include "ahead.h"

#include "core/dates/date_text.h"
#include "core/os/files/directories.h"
#include "core/os/files/file_error.h"
#include "core/os/files/notices.h"
#include "core/os/instance/single_instance.h"
#include "core/os/process/path_parts.h"
#include "core/store/recovery_file.h"
#include "core/store/task_merge.h"
#include "core/store/task_store.h"
#include "core/store/unsaved_changes.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <thread>

TaskSession::TaskSession(std::string iniFileName, bool checkOnly, std::unique_ptr<TSingleInstance> lock, TClock clock)
    : FIniFileName(std::move(iniFileName)), FCheckOnly(checkOnly), FLock(std::move(lock)), FClock(std::move(clock)) {}

TaskSession::~TaskSession() = default;

TNewFileHook TaskSession::LockFollowsNewFile() const {
  if (!FLock) return {};
  return [lock = FLock.get()](const std::string& target, int newFileFd) { lock->FollowReplacement(target, newFileFd); };
}

void TaskSession::Load(RealMoment now) {
  try {
    EnsureDefaultFile(FIniFileName, LockFollowsNewFile());
    FFile.emplace(FIniFileName, LockFollowsNewFile());
  } catch (const EIniFileError& error) {
    FFile.reset();
    FError = error;
    return;
  }
  try {
    FTasks = LoadTasks(*FFile);
  } catch (const std::bad_alloc&) {
    FFile.reset();
    FTasks = {};
    FError = EIniFileError(EIniFileError::TOperation::Read, FIniFileName, SystemReason(ENOMEM));
    return;
  }
  TakeInRecoveredChanges();
  Announce([](TaskSessionListener& l) { l.TasksReplaced(); });
  if (!FTasks.Damaged) ScanDue(now);
}

void TaskSession::TakeInRecoveredChanges() {
  const std::string& path = FIniFileName;
  for (const std::string& place : RecoveryFilePaths(path)) {
    if (!OwnRecoveryFile(place)) continue;
    try {
      const TIniFile recovery(place);
      const bool damaged = FTasks.Damaged;
      FTasks = WithChanges(FTasks, ReadChanges(recovery));
      FTasks.Damaged = damaged;
    } catch (const EIniFileError&) {
      continue;  // unreadable now: it stays for a later start
    } catch (const std::bad_alloc&) {
      continue;
    }
    FRecovered.push_back(place);
    Notice({TNotice::TKind::RecoveredChangesTakenIn, place, path, {}});
  }
}

TStartUpStep TaskSession::NextStep() const {
  return NextStartUpStep(FError.has_value(), FTasks.Damaged, !FStartReminders.empty(), FCheckOnly);
}

void TaskSession::Repair(RealMoment now) {
  FTasks.Damaged = false;
  try {
    RepairTasks(*FFile, FTasks);
    FFile.emplace(FFile->Snapshot());  // what the file holds now, for a later save to compare with
  } catch (const EIniFileError& error) {
    FError = error;
    return;
  }
  Announce([](TaskSessionListener& l) { l.TasksReplaced(); });
  ScanDue(now);
}

std::optional<EIniFileError> TaskSession::TakeError() { return std::exchange(FError, std::nullopt); }

std::vector<Reminder> TaskSession::TakeReminders() { return std::exchange(FStartReminders, {}); }

void TaskSession::ScanDue(RealMoment now) {
  FStartReminders = FReminders.Scan(FTasks.Rows, FTasks.Settings.AutoDeactivateTasks, now);
  AnnounceUnticked(FStartReminders);
}

std::vector<Reminder> TaskSession::CheckAgain(RealMoment now) {
  // Most checks of the timer find nothing that can have come due: the
  // tasks are not parsed again for them.
  if (FReminders.NothingNewAt(now)) return {};
  std::vector<Reminder> reminders = FReminders.Scan(FTasks.Rows, FTasks.Settings.AutoDeactivateTasks, now);
  AnnounceUnticked(reminders);
  return reminders;
}

// Auto-deactivate unticked the tasks reminded of.
void TaskSession::AnnounceUnticked(const std::vector<Reminder>& reminders) {
  if (!FTasks.Settings.AutoDeactivateTasks) return;
  for (const Reminder& reminder : reminders) Announce([&](TaskSessionListener& l) { l.TaskChanged(reminder.Task); });
}

void TaskSession::PutOffListed(TPutOff choice, RealMoment now) {
  const RealMoment until = PutOffEnd(choice, now);
  for (const Reminder& reminder : FReminders.TakeListed()) {
    const std::optional<std::size_t> index = FTasks.Rows.IndexOf(reminder.Task);
    if (!index) continue;  // deleted since
    // A repeating task that moved on goes back to the occurrence put off;
    // one listed ahead is listed again at the put-off's end.
    if (!reminder.MovedTo.empty() && FTasks.Rows[*index].DateText == reminder.MovedTo)
      FTasks.Rows.SetDateText(*index, reminder.Occurrence);
    if (reminder.Ahead) FTasks.Rows.SetExtra(*index, &TaskExtras::Listed, {});
    FTasks.Rows.SetPutOff(*index, until);
    FTasks.Rows.SetEnabled(*index, true);
    TaskSet(*index);
    Announce([&](TaskSessionListener& l) { l.TaskChanged(reminder.Task); });
  }
}

void TaskSession::TaskSet(std::size_t index) { FReminders.TaskSet(FTasks.Rows, index, FClock()); }

void TaskSession::Listen(TaskSessionListener& listener) {
  if (std::find(FListeners.begin(), FListeners.end(), &listener) == FListeners.end()) FListeners.push_back(&listener);
}

void TaskSession::StopListening(TaskSessionListener& listener) { std::erase(FListeners, &listener); }

template <class Announcement>
void TaskSession::Announce(const Announcement& announce) {
  // A listener may stop another one, or itself, while it is told.
  const std::vector<TaskSessionListener*> listeners = FListeners;
  for (TaskSessionListener* listener : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end()) announce(*listener);
}

const Task* TaskSession::FindTask(TaskId task) const {
  const std::optional<std::size_t> row = RowOf(task);
  return row ? &FTasks.Rows[*row] : nullptr;
}

TaskId TaskSession::AddTask(const Task& task) {
  FTasks.Rows.Insert(0, Task{task.DateText, task.Message, task.Enabled});
  TaskSet(0);
  const TaskId added = FTasks.Rows[0].Id;
  Announce([&](TaskSessionListener& l) { l.TaskAdded(added, 0); });
  return added;
}

TaskId TaskSession::AddTask(const TDate& date, std::string_view message) {
  const std::string dateText = DateToStr(date);
  return AddTask(Task{dateText, message, true});
}

void TaskSession::DeleteTask(TaskId task) {
  const std::optional<std::size_t> row = RowOf(task);
  if (!row) return;
  FTasks.Rows.Erase(*row);
  Announce([&](TaskSessionListener& l) { l.TaskRemoved(task, *row); });
}

void TaskSession::SetEnabled(TaskId task, bool enabled) {
  const std::optional<std::size_t> row = RowOf(task);
  if (!row || FTasks.Rows[*row].Enabled == enabled) return;
  FTasks.Rows.SetEnabled(*row, enabled);
  TaskSet(*row);
  Announce([&](TaskSessionListener& l) { l.TaskChanged(task); });
}

void TaskSession::SetMessage(TaskId task, std::string_view message) {
  const std::optional<std::size_t> row = RowOf(task);
  if (!row) return;
  FTasks.Rows.SetMessage(*row, message);
  Announce([&](TaskSessionListener& l) { l.TaskChanged(task); });
}

void TaskSession::EditTask(TaskId task, const TaskEdit& edit) {
  const std::optional<std::size_t> row = RowOf(task);
  if (!row) return;
  FTasks.Rows.SetDateText(*row, DateToStr(edit.Date));
  FTasks.Rows.ClearPutOff(*row);
  FTasks.Rows.SetMessage(*row, edit.Message);
  FTasks.Rows.SetEnabled(*row, edit.Enabled);
  // A rule counts from the date as it stands: its own day is the rule's.
  if (edit.Repeat) FTasks.Rows.SetExtra(*row, &TaskExtras::Repeat, RecurrenceText(*edit.Repeat, 0, {}));
  if (edit.DaysAhead) {
    const unsigned days = std::min(*edit.DaysAhead, kMostDaysAhead);
    FTasks.Rows.SetExtra(*row, &TaskExtras::Ahead, days ? std::to_string(days) : "");
    FTasks.Rows.SetExtra(*row, &TaskExtras::Listed, {});
  }
  TaskSet(*row);
  Announce([&](TaskSessionListener& l) { l.TaskChanged(task); });
}

TRepeat TaskSession::Repeat(TaskId task) const {
  const std::optional<std::size_t> row = RowOf(task);
  return row ? ParseRecurrence(FTasks.Rows.Extras(*row).Repeat).Rule : TRepeat::None;
}

unsigned TaskSession::DaysAhead(TaskId task) const {
  const std::optional<std::size_t> row = RowOf(task);
  return row ? ParseDaysAhead(FTasks.Rows.Extras(*row).Ahead) : 0;
}

void TaskSession::SetSetting(bool TaskSettings::*setting, bool on) {
  if (FTasks.Settings.*setting == on) return;
  FTasks.Settings.*setting = on;
  Announce([](TaskSessionListener& l) { l.SettingsChanged(); });
}

void TaskSession::Save() {
  // Another program may write the file between the look and the write: the
  // write then finds out (EIniFileChanged), and the merge is made anew.
  const auto deadline = std::chrono::steady_clock::now() + kSaveRetryTime;
  for (int attempt = 1;; ++attempt) {
    try {
      SaveOnce();
      ForgetRecovered();
      Announce([next = FReminders.NextDue()](TaskSessionListener& l) { l.SavedWithNextDueMoment(next); });
      return;
    } catch (const EIniFileChanged& error) {
      // One change is always merged, however long the write took that met it.
      if (attempt > 1 && std::chrono::steady_clock::now() >= deadline) throw KeepUnsaved(error);
      // A program that writes on and on gets a moment to finish.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5 * attempt, 100)));
    } catch (const EIniFileError& error) {
      throw KeepUnsaved(error);
    } catch (const std::bad_alloc&) {
      throw KeepUnsaved(EIniFileError(EIniFileError::TOperation::Write, FIniFileName, SystemReason(ENOMEM)));
    }
  }
}

std::string TaskSession::KeptChangesText() const {
  if (FKeptIn.empty()) return {};
  return "Die Änderungen sind in " + FKeptIn + " gesichert; der nächste Start übernimmt sie.";
}

EIniFileError TaskSession::KeepUnsaved(const EIniFileError& error) {
  FKeptIn.clear();
  try {
    const StoredTasks base = FFile ? LoadTasks(FFile->AsRead()) : StoredTasks{};
    const UnsavedChanges changes = ChangesBetween(base, FTasks);
    if (changes.empty()) return error;
    for (const std::string& place : RecoveryFilePaths(FIniFileName)) {
      // Another start's changes that this one did not take in stay as they are.
      const bool ours = std::find(FRecovered.begin(), FRecovered.end(), place) != FRecovered.end();
      if (!ours && OwnRecoveryFile(place)) continue;
      try {
        MakeDirectories(DirectoryOf(place), 0700);
        TIniFile recovery(place);
        // Made beside the file, it is no more open than the file itself.
        recovery.SetNewFileMode(FFile ? FFile->NewFileMode() : 0600);
        WriteChanges(recovery, changes, FIniFileName);
        recovery.UpdateFile();
      } catch (const EIniFileError&) {
        continue;
      }
      FKeptIn = place;
      if (!ours) FRecovered.push_back(place);
      return EIniFileError(error.Operation, error.FileName, error.Reason + ". " + KeptChangesText());
    }
  } catch (const std::bad_alloc&) {
  }
  return error;
}

void TaskSession::ForgetRecovered() {
  for (const std::string& place : FRecovered) RemoveRecoveryFile(place);
  FRecovered.clear();
  FKeptIn.clear();
}

// What a save wrote is what the next save of this run compares with, as if
// read so: otherwise a task another program deleted after it would come back.
// A file another program put in its name right after the write was made
// from what this one read before: that stays the base, and the merge with
// it follows at once.
void TaskSession::TakeWrittenAsRead() {
  if (!FFile->Written()) return;
  if (FFile->ChangedOnDisk()) {
    FFile.emplace(FFile->AsRead());
    throw EIniFileChanged(EIniFileError::TOperation::Write, FIniFileName,
                          "Die Datei wurde inzwischen von einem anderen Programm geändert");
  }
  FFile.emplace(FFile->Snapshot());
}

void TaskSession::SaveOnce() {
  // Unchanged since it was read, the file takes the tasks as they stand,
  // into the text as read.
  if (FFile && !FFile->ChangedOnDisk()) {
    SaveTasks(*FFile, FTasks);
    TakeWrittenAsRead();
    return;
  }
  // Gone since: no other program's work is in it; it is written anew, with
  // the other sections and keys it held when it was read.
  if (FFile && !PathExists(FIniFileName)) {
    FFile.emplace(FFile->AsReadForAGoneFile());
    SaveTasks(*FFile, FTasks);
    TakeWrittenAsRead();
    return;
  }
  // Another program saved it meanwhile, or this start could not read it:
  // what it holds now stays, and this program's changes go into it.
  const StoredTasks base = FFile ? LoadTasks(FFile->AsRead()) : StoredTasks{};
  if (FTasks.Rows == base.Rows && FTasks.Settings == base.Settings) return;
  TIniFile current(FIniFileName, LockFollowsNewFile());
  StoredTasks merged = MergeTasks(base, FTasks, LoadTasks(current));
  SaveTasks(current, merged);
  FFile.emplace(std::move(current));
  FTasks = std::move(merged);
  FReminders.TasksReplaced(FTasks.Rows, FClock());
  Announce([](TaskSessionListener& l) { l.TasksReplaced(); });
  TakeWrittenAsRead();
}
