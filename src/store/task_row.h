#pragma once
#include <string_view>

// One task as the file holds it, its texts in UTF-8. A row views its texts
// where they are kept (the INI file object it was read from, or the texts
// of the list being saved) instead of copying them: a check at login of
// 100,000 tasks then holds their text once. What keeps the texts must
// outlive the row.
struct TaskRow {
  std::string_view DateText;
  std::string_view Message;
  bool Enabled = true;

  friend bool operator==(const TaskRow&, const TaskRow&) = default;
};
