#include "start_up.h"

#include "due_rule.h"
#include "store/task_store.h"

bool IsCheckOnlyArgument(const QString& firstArgument) {
  return firstArgument.toUpper().contains(QStringLiteral("CHECKONLY"));
}

bool PrepareIniFile(const QString& iniFileName) {
  EnsureDefaultFile(iniFileName);
  return ReadAutoDeactivate(iniFileName);
}

StartUpTasks LoadStartUpTasks(const QString& iniFileName, bool autoDeactivate, const TDateTime& now) {
  StartUpTasks tasks{LoadRows(iniFileName), {}};
  tasks.Reminders = DueScan(tasks.Rows, autoDeactivate, now);
  return tasks;
}
