#include "task_session.h"

#include "due_rule.h"
#include "platform/os/directories.h"
#include "platform/os/single_instance.h"
#include "store/task_merge.h"
#include "store/task_store.h"

#include <chrono>
#include <thread>

TaskSession::TaskSession(std::string iniFileName, bool checkOnly, std::unique_ptr<TSingleInstance> lock)
    : FIniFileName(std::move(iniFileName)), FCheckOnly(checkOnly), FLock(std::move(lock)) {}

TaskSession::~TaskSession() = default;

TNewFileHook TaskSession::LockFollowsNewFile() const {
  if (!FLock) return {};
  return [lock = FLock.get()](const std::string& target, int newFileFd) { lock->FollowReplacement(target, newFileFd); };
}

void TaskSession::Load(const TDateTime& now) {
  try {
    EnsureDefaultFile(FIniFileName, LockFollowsNewFile());
    FFile.emplace(FIniFileName, LockFollowsNewFile());
  } catch (const EIniFileError& error) {
    FFile.reset();
    FError = error;
    return;
  }
  FTasks = LoadTasks(*FFile);
  if (!FTasks.Damaged) ScanDue(now);
}

TStartUpStep TaskSession::NextStep() const {
  return NextStartUpStep(FError.has_value(), FTasks.Damaged, !FReminders.empty(), FCheckOnly);
}

void TaskSession::Repair(const TDateTime& now) {
  FTasks.Damaged = false;
  try {
    RepairTasks(*FFile, FTasks);
    FFile.emplace(FFile->Snapshot());  // what the file holds now, for a later save to compare with
  } catch (const EIniFileError& error) {
    FError = error;
    return;
  }
  ScanDue(now);
}

std::optional<EIniFileError> TaskSession::TakeError() { return std::exchange(FError, std::nullopt); }

std::vector<std::string> TaskSession::TakeReminders() { return std::exchange(FReminders, {}); }

void TaskSession::ScanDue(const TDateTime& now) {
  FReminders = DueScan(FTasks.Rows, FTasks.Settings.AutoDeactivateTasks, now);
}

std::vector<std::string> TaskSession::CheckAgain(const TDateTime& now) {
  return DueScan(FTasks.Rows, FTasks.Settings.AutoDeactivateTasks, now);
}

void TaskSession::InsertTask(std::size_t index, const Task& task) {
  FTasks.Rows.Insert(index, task.DateText, task.Message, task.Enabled);
}
void TaskSession::DeleteTask(std::size_t index) { FTasks.Rows.Erase(index); }
void TaskSession::SetDateText(std::size_t index, std::string_view dateText) {
  FTasks.Rows.SetDateText(index, dateText);
}
void TaskSession::SetMessage(std::size_t index, std::string_view message) { FTasks.Rows.SetMessage(index, message); }
void TaskSession::SetEnabled(std::size_t index, bool enabled) { FTasks.Rows.SetEnabled(index, enabled); }

void TaskSession::SetAutoDeactivate(bool on) {
  if (FTasks.Settings.AutoDeactivateTasks == on) return;
  FTasks.Settings.AutoDeactivateTasks = on;
  if (OnSettingChanged) OnSettingChanged();
}

void TaskSession::Save() {
  // Another program may write the file between the look and the write: the
  // write then finds out (EIniFileChanged), and the merge is made anew.
  for (int attempt = 1;; ++attempt) {
    try {
      SaveOnce();
      return;
    } catch (const EIniFileChanged&) {
      if (attempt == 5) throw;
      // A program that writes on and on gets a moment to finish.
      std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
    }
  }
}

void TaskSession::SaveOnce() {
  // Unchanged since it was read, the file takes the tasks as they stand,
  // into the text as read.
  if (FFile && !FFile->ChangedOnDisk()) {
    SaveTasks(*FFile, FTasks);
    return;
  }
  // Gone since: no other program's work is in it; it is written anew, with
  // the other sections and keys it held when it was read.
  if (FFile && !PathExists(FIniFileName)) {
    FFile.emplace(FFile->AsReadForAGoneFile());
    SaveTasks(*FFile, FTasks);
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
}
