#pragma once
#include <QString>

// One task as the file holds it.
struct TaskRow {
  QString DateText;
  QString Message;
  bool Enabled = true;

  friend bool operator==(const TaskRow&, const TaskRow&) = default;
};
