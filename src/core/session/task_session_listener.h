#pragma once
// What the session announces to everyone who follows it (the list's
// adapter, the setting's boxes, the timer of the check): each change once,
// after it is made. Only what a listener wants it overrides.
#include "core/dates/real_moment.h"
#include "core/store/task_list.h"

#include <cstddef>
#include <optional>

class TaskSessionListener {
 public:
  virtual ~TaskSessionListener() = default;
  // A task came into the list at `row`.
  virtual void TaskAdded(TaskId /*task*/, std::size_t /*row*/) {}
  // The task that stood at `row` is gone.
  virtual void TaskRemoved(TaskId /*task*/, std::size_t /*row*/) {}
  // Its date, message, tick or put-off changed; it stands where it stood.
  virtual void TaskChanged(TaskId /*task*/) {}
  // The list is another now (a save took in another program's tasks, the
  // damaged file was repaired): everything anew.
  virtual void TasksReplaced() {}
  // A setting changed.
  virtual void SettingsChanged() {}
  // A save went through; a task comes due at `next`, or none ever will.
  virtual void SavedWithNextDueMoment(const std::optional<RealMoment>& /*next*/) {}
};
