#pragma once
// The start-up sequence without its windows, shared by the check at login
// and the windowed start: the file read once, the tasks loaded, the due
// rule applied once, and the one decision of what the start does next.
#include "platform/dates/date_time.h"
#include "platform/ini/ini_file.h"
#include "platform/os/exception.h"
#include "store/stored_tasks.h"

#include <optional>
#include <vector>

// Check-only mode: the first argument holds "CHECKONLY" in any case.
bool IsCheckOnlyArgument(const QString& firstArgument);

struct StartUpState {
  QString IniFileName;
  std::optional<TIniFile> File;  // the one read of this start, for a save right after
  StoredTasks Tasks;
  bool Loaded = false;  // the rows were read; a failure before leaves nothing to save
  std::vector<QString> Reminders;
  std::optional<EIniFileError> Error;  // a failed read or write, not yet reported
};

// What the start does next, for either kind of start.
enum class TStartUpStep {
  ReportError,     // a box (or, without a display, a line) with the failure
  ReportDamage,    // the damaged-file box, then RepairStartUp
  ShowReminders,   // the reminder window with its lines, the main window hidden
  ShowMainWindow,  // nothing due, a normal start
  SaveAndEnd,      // nothing due, the check at login: save, end unseen
};
TStartUpStep NextStartUpStep(const StartUpState& state, bool checkOnly);

// Writes the default file where there is none, reads the file and loads
// the tasks; unless the file is damaged, applies the due rule.
StartUpState LoadStartUp(const QString& iniFileName, const TDateTime& now);
// After the damaged-file box: the task section written anew, then the due rule.
void RepairStartUp(StartUpState& state, const TDateTime& now);
// The check at login with nothing due: the tasks saved into the file as read.
void SaveStartUp(StartUpState& state);
