#pragma once
#include <string>

// One task as the file holds it. The texts are kept in UTF-8, as the file
// has them (a Windows-1252 file's are converted on reading): loading and
// saving then never turn them into another form, and the windows convert
// only what they show.
struct TaskRow {
  std::string DateText;
  std::string Message;
  bool Enabled = true;

  friend bool operator==(const TaskRow&, const TaskRow&) = default;
};
