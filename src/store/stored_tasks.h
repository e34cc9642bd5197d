#pragma once
// What the INI file holds for the program, as one value that owns its
// texts: the settings, the task rows, and whether the task count was
// damaged. Loading gives it, saving takes it.
#include "platform/text/list_items.h"

struct TaskSettings {
  bool AutoDeactivateTasks = false;
};

// The rows are the task list as the main window's list holds it: the
// caption is the date text, the sub-item the message, the check box the
// enabled flag; row 0 is the top of the list.
struct StoredTasks {
  TaskSettings Settings;
  TListItems Rows;
  // The task count was missing or could not be right: Rows then holds every
  // row that still has a key, in index order, and the file is not repaired
  // until RepairTasks.
  bool Damaged = false;
};
