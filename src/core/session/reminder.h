#pragma once
// A reminder: the task it is for and the moment that task came due; its
// line is what the reminder window shows of it, as the task read then.
#include "core/dates/real_moment.h"
#include "core/store/task_list.h"

#include <string>

struct Reminder {
  TaskId Task = 0;
  RealMoment Due;
  std::string Line;  // the date text, " - ", the message (UTF-8)

  friend bool operator==(const Reminder&, const Reminder&) = default;
};
