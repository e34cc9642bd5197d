#pragma once
// A task's whole content as the file keeps it: its date text, message and
// tick, and its keys of its own (a put-off, a repetition, a reminder ahead). The merge and the changes a failed
// save keeps match tasks by it; who a task is does not count.
#include "task_list.h"

#include <functional>
#include <string_view>
#include <unordered_map>

struct TaskContent {
  Task Row;
  TaskExtras Extras;
  friend bool operator==(const TaskContent&, const TaskContent&) = default;
};

inline TaskContent ContentOf(const TaskList& tasks, std::size_t index) { return {tasks[index], tasks.Extras(index)}; }

struct TaskContentHash {
  std::size_t operator()(const TaskContent& task) const {
    const std::hash<std::string_view> h;
    const TaskExtras& e = task.Extras;
    return h(task.Row.DateText) * 31 + h(task.Row.Message) * 2 + (task.Row.Enabled ? 1 : 0) + h(e.PutOff) * 7 +
           h(e.Repeat) * 11 + h(e.Ahead) * 13 + h(e.Listed) * 17;
  }
};

// How often each task stands in a list.
using TaskCounts = std::unordered_map<TaskContent, std::size_t, TaskContentHash>;

inline TaskCounts CountsOf(const TaskList& tasks) {
  TaskCounts counts;
  for (std::size_t i = 0; i < tasks.size(); ++i) ++counts[ContentOf(tasks, i)];
  return counts;
}

inline std::size_t CountIn(const TaskCounts& counts, const TaskContent& task) {
  const auto it = counts.find(task);
  return it == counts.end() ? 0 : it->second;
}
