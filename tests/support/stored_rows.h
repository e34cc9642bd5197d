#pragma once
// The rows of an INI file together with the file object whose text they view.
#include "store/task_store.h"

#include <vector>

struct StoredRows {
  TIniFile Ini;
  std::vector<TaskRow> Rows;
};

inline StoredRows LoadRowsFrom(const QString& iniFileName) {
  StoredRows stored{TIniFile(iniFileName), {}};
  stored.Rows = LoadRows(stored.Ini);
  return stored;
}
