#pragma once
// The parts of the start-up that need no window, shared by the windowed
// start and the check at login.
#include "platform/dates/date_time.h"
#include "platform/ini/ini_file.h"
#include "store/task_row.h"

#include <vector>

// Check-only mode: the first argument holds "CHECKONLY" in any case.
bool IsCheckOnlyArgument(const QString& firstArgument);

// Makes sure the file exists and reads it, once for the whole start.
TIniFile OpenStartUpFile(const QString& iniFileName);

struct StartUpTasks {
  std::vector<TaskRow> Rows;
  std::vector<QString> Reminders;
};
// Loads the rows and applies the due rule to them once.
StartUpTasks LoadStartUpTasks(TIniFile& ini, bool autoDeactivate, const TDateTime& now);
