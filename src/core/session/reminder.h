#pragma once
// A reminder: the task it is for and the moment that task came due; its
// line is what the reminder window shows of it, as the task read then. A
// task listed ahead of its day is a reminder too, not due yet.
#include "core/dates/real_moment.h"
#include "core/store/task_list.h"

#include <string>

struct Reminder {
  TaskId Task = 0;
  RealMoment Due;
  std::string Line;    // the date text, " - ", the message (UTF-8)
  bool Ahead = false;  // listed ahead of its day: "24.12.2026 - in 3 Tagen: …"
  // A repeating task moves on when it reminds: the date text of the
  // occurrence reminded of, and the one it moved on to (a put-off takes it back).
  std::string Occurrence, MovedTo;

  friend bool operator==(const Reminder&, const Reminder&) = default;
};
