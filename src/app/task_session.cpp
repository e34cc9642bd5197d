#include "task_session.h"

#include "due_rule.h"
#include "platform/os/single_instance.h"
#include "store/task_merge.h"
#include "store/task_store.h"

TaskSession::TaskSession(QString iniFileName, bool checkOnly, std::unique_ptr<TSingleInstance> lock)
    : FIniFileName(std::move(iniFileName)), FCheckOnly(checkOnly), FLock(std::move(lock)) {}

TaskSession::~TaskSession() = default;

void TaskSession::ReadFile() {
  // A stamp taken on both sides of the read tells a file that changed while
  // it was read; such a read is taken again.
  for (int attempt = 0;; ++attempt) {
    const std::optional<FileStamp> before = StampOf(FIniFileName);
    FFile.emplace(FIniFileName);
    FStamp = StampOf(FIniFileName);
    if (before == FStamp || attempt == 2) return;
  }
}

void TaskSession::Load(const TDateTime& now) {
  try {
    EnsureDefaultFile(FIniFileName);
    ReadFile();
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
    FStamp = StampOf(FIniFileName);
  } catch (const EIniFileError& error) {
    FError = error;
    return;
  }
  ScanDue(now);
}

std::optional<EIniFileError> TaskSession::TakeError() { return std::exchange(FError, std::nullopt); }

std::vector<QString> TaskSession::TakeReminders() { return std::exchange(FReminders, {}); }

void TaskSession::ScanDue(const TDateTime& now) {
  FReminders = DueScan(FTasks.Rows, FTasks.Settings.AutoDeactivateTasks, now);
}

std::vector<QString> TaskSession::CheckAgain(const TDateTime& now) {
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
  const std::optional<FileStamp> now = StampOf(FIniFileName);
  // Unchanged since it was read (or gone: then nothing else is in it), the
  // file takes the tasks as they stand, into the text as read.
  if (FFile && (!now || now == FStamp)) {
    SaveTasks(*FFile, FTasks);
    FStamp = StampOf(FIniFileName);
    return;
  }
  // Another program saved it meanwhile, or this start could not read it:
  // what it holds now stays, and this program's changes go into it.
  const StoredTasks base = FFile ? LoadTasks(*FFile) : StoredTasks{};
  if (FTasks.Rows == base.Rows && FTasks.Settings == base.Settings) return;
  TIniFile current(FIniFileName);
  StoredTasks merged = MergeTasks(base, FTasks, LoadTasks(current));
  SaveTasks(current, merged);
  FFile.emplace(std::move(current));
  FStamp = StampOf(FIniFileName);
  FTasks = std::move(merged);
}
