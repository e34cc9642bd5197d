#include "task_merge.h"

#include <functional>
#include <unordered_map>

namespace {

struct TaskHash {
  std::size_t operator()(const Task& task) const {
    const std::hash<std::string_view> h;
    return h(task.DateText) * 31 + h(task.Message) * 2 + (task.Enabled ? 1 : 0);
  }
};

// How often each task stands in a list.
using TaskCounts = std::unordered_map<Task, std::size_t, TaskHash>;

TaskCounts CountsOf(const TaskList& tasks) {
  TaskCounts counts;
  for (const Task& task : tasks) ++counts[task];
  return counts;
}

// Takes one of `task` from the counts, if there is one left.
bool TakeOne(TaskCounts& counts, const Task& task) {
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
  for (const Task& task : theirs.Rows)
    if (!TakeOne(unmatchedBase, task)) merged.Rows.Append(task);
  // What is left of the tasks read is what the other program took away.
  TaskCounts& takenAway = unmatchedBase;
  for (const Task& task : ours.Rows)
    if (!TakeOne(takenAway, task)) merged.Rows.Append(task);
  return merged;
}
