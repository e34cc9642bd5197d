/*
 * Converts between plain TaskRow values and the store's TaskList, so tests can state file contents
 * as vectors of rows, compare them with == and print them readably. LoadFrom and StoredRowsOf read
 * a file through LoadTasks; Save writes rows through SaveTasks with the given auto-deactivate
 * setting.
 */
#pragma once
// Task rows as plain values, for tests that state what a file holds.
#include "core/store/task_store.h"

#include <ostream>
#include <string>
#include <vector>

struct TaskRow {
  std::string DateText;
  std::string Message;
  // Defaults to true, so a row written as {date, message} is enabled.
  bool Enabled = true;
  friend bool operator==(const TaskRow&, const TaskRow&) = default;
};

inline void PrintTo(const TaskRow& row, std::ostream* os) {
  *os << "{" << row.DateText << " | " << row.Message << " | " << row.Enabled << "}";
}

inline std::vector<TaskRow> RowsOf(const TaskList& items) {
  std::vector<TaskRow> rows;
  // Copies each item's date text, message and enabled flag, keeping the list's order.
  for (const Task& item : items) rows.push_back({std::string(item.DateText), std::string(item.Message), item.Enabled});
  return rows;
}

inline TaskList ItemsOf(const std::vector<TaskRow>& rows) {
  TaskList items;
  for (const TaskRow& row : rows) items.Append(row.DateText, row.Message, row.Enabled);
  return items;
}

// The tasks as a start reads them from the file, without repairing anything.
inline StoredTasks LoadFrom(const std::string& iniFileName) { return LoadTasks(TIniFile(iniFileName)); }
inline std::vector<TaskRow> StoredRowsOf(const std::string& iniFileName) { return RowsOf(LoadFrom(iniFileName).Rows); }

inline void Save(const std::string& iniFileName, bool autoDeactivate, const std::vector<TaskRow>& rows) {
  SaveTasks(iniFileName, StoredTasks{{autoDeactivate}, ItemsOf(rows), false});
}

inline void PrintTo(const TaskExtras& extras, std::ostream* os) {
  *os << "{Snooze " << extras.PutOff << " | Repeat " << extras.Repeat << " | Ahead " << extras.Ahead << " | Listed "
      << extras.Listed << "}";
}
