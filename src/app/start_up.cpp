#include "start_up.h"

#include "due_rule.h"
#include "store/task_store.h"

bool IsCheckOnlyArgument(const QString& firstArgument) {
  return firstArgument.toUpper().contains(QStringLiteral("CHECKONLY"));
}

TIniFile OpenStartUpFile(const QString& iniFileName) {
  EnsureDefaultFile(iniFileName);
  return TIniFile(iniFileName);
}

StartUpTasks LoadStartUpTasks(TIniFile& ini, bool autoDeactivate, const TDateTime& now) {
  StartUpTasks tasks{LoadRows(ini), {}};
  tasks.Reminders = DueScan(tasks.Rows, autoDeactivate, now);
  return tasks;
}
