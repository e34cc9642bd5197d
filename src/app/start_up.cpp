#include "start_up.h"

#include "due_rule.h"
#include "store/task_store.h"

bool IsCheckOnlyArgument(const QString& firstArgument) {
  return firstArgument.toUpper().contains(QStringLiteral("CHECKONLY"));
}

TStartUpStep NextStartUpStep(const StartUpState& state, bool checkOnly) {
  if (state.Error) return TStartUpStep::ReportError;
  if (state.Tasks.Damaged) return TStartUpStep::ReportDamage;
  if (!state.Reminders.empty()) return TStartUpStep::ShowReminders;
  return checkOnly ? TStartUpStep::SaveAndEnd : TStartUpStep::ShowMainWindow;
}

namespace {
void ScanDue(StartUpState& state, const TDateTime& now) {
  state.Reminders = DueScan(state.Tasks.Rows, state.Tasks.Settings.AutoDeactivateTasks, now);
}
}  // namespace

StartUpState LoadStartUp(const QString& iniFileName, const TDateTime& now) {
  StartUpState state;
  state.IniFileName = iniFileName;
  try {
    EnsureDefaultFile(iniFileName);
    state.File.emplace(iniFileName);
  } catch (const EIniFileError& error) {
    state.Error = error;
    return state;
  }
  state.Tasks = LoadTasks(*state.File);
  state.Loaded = true;
  if (!state.Tasks.Damaged) ScanDue(state, now);
  return state;
}

void RepairStartUp(StartUpState& state, const TDateTime& now) {
  state.Tasks.Damaged = false;
  try {
    RepairTasks(*state.File, state.Tasks);
  } catch (const EIniFileError& error) {
    state.Error = error;
    return;
  }
  ScanDue(state, now);
}

void SaveStartUp(StartUpState& state) {
  try {
    SaveTasks(*state.File, state.Tasks);
  } catch (const EIniFileError& error) {
    state.Error = error;
  }
}
