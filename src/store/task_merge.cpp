#include "task_merge.h"

#include <functional>
#include <unordered_map>

namespace {

// A task's whole content: its keys in the file, a put-off too.
struct TaskContent {
  Task Row;
  std::string_view PutOff;
  friend bool operator==(const TaskContent&, const TaskContent&) = default;
};

TaskContent ContentOf(const TaskList& tasks, std::size_t index) { return {tasks[index], tasks.PutOff(index)}; }

struct TaskHash {
  std::size_t operator()(const TaskContent& task) const {
    const std::hash<std::string_view> h;
    return h(task.Row.DateText) * 31 + h(task.Row.Message) * 2 + (task.Row.Enabled ? 1 : 0) + h(task.PutOff) * 7;
  }
};

// How often each task stands in a list.
using TaskCounts = std::unordered_map<TaskContent, std::size_t, TaskHash>;

TaskCounts CountsOf(const TaskList& tasks) {
  TaskCounts counts;
  for (std::size_t i = 0; i < tasks.size(); ++i) ++counts[ContentOf(tasks, i)];
  return counts;
}

// Takes one of `task` from the counts, if there is one left.
bool TakeOne(TaskCounts& counts, const TaskContent& task) {
  const auto it = counts.find(task);
  if (it == counts.end() || it->second == 0) return false;
  --it->second;
  return true;
}

}  // namespace

StoredTasks MergeTasks(const StoredTasks& base, const StoredTasks& ours, const StoredTasks& theirs) {
  StoredTasks merged;
  merged.Settings =
      ours.Settings.AutoDeactivateTasks != base.Settings.AutoDeactivateTasks ? ours.Settings : theirs.Settings;
  // What the other program put in: its tasks that were not read.
  // Their texts are viewed where the file holds them, ours are copied.
  merged.Rows = TaskList(theirs.Rows.Source());
  TaskCounts unmatchedBase = CountsOf(base.Rows);
  for (std::size_t i = 0; i < theirs.Rows.size(); ++i)
    if (const TaskContent task = ContentOf(theirs.Rows, i); !TakeOne(unmatchedBase, task))
      merged.Rows.Append(task.Row, task.PutOff);
  // What is left of the tasks read is what the other program took away.
  // Ours keep who they are.
  TaskCounts& takenAway = unmatchedBase;
  for (std::size_t i = 0; i < ours.Rows.size(); ++i)
    if (const TaskContent task = ContentOf(ours.Rows, i); !TakeOne(takenAway, task))
      merged.Rows.Append(task.Row, task.PutOff);
  return merged;
}
