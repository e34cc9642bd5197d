#pragma once
// What this program changed since it read the file, for a save that could
// not be written: the tasks it added and took away (by their whole
// content, as the merge matches tasks) and the settings it changed. Kept in
// a recovery file, the changes go into whatever the file holds at the next
// start, as a merge puts them in: nothing lost, nothing doubled.
#include "core/ini/ini_file.h"
#include "stored_tasks.h"

#include <optional>
#include <vector>

struct UnsavedChanges {
  TaskList Added, Removed;
  std::vector<std::size_t> AddedAt;  // the row each added task stood in
  SettingChanges Settings;

  bool empty() const { return Added.empty() && Removed.empty() && Settings.empty(); }
};

// From what was read (base) to what the program holds (ours).
UnsavedChanges ChangesBetween(const StoredTasks& base, const StoredTasks& ours);
// The changes made to what the file holds now: its tasks in its order
// without those taken away, those added in the rows they stood in; a
// change the file holds already is not made twice (merge_counts.h).
StoredTasks WithChanges(const StoredTasks& current, const UnsavedChanges& changes);

// The recovery file's sections: [Settings] with the settings that changed,
// [Added] and [Removed] written as the task section is ([Added] with the
// row of each, "At<i>"), and [Recovery] naming the file the changes belong to.
void WriteChanges(TIniFile& recovery, const UnsavedChanges& changes, const std::string& iniFileName);
UnsavedChanges ReadChanges(const TIniFile& recovery);
