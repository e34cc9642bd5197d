#pragma once
// What the INI file holds for the program, as one value that owns its
// texts: the settings, the task rows, and whether the task count was
// damaged. Loading gives it, saving takes it.
#include "task_list.h"
#include "task_settings.h"

struct StoredTasks {
  TaskSettings Settings;
  TaskList Rows;
  // The task count was missing or could not be right: Rows then holds every
  // row that still has a key, in index order, and the file is not repaired
  // until RepairTasks.
  bool Damaged = false;
};
