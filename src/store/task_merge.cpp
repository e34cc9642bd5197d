#include "task_merge.h"

#include "merge_counts.h"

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

std::size_t CountIn(const TaskCounts& counts, const Task& task) {
  const auto it = counts.find(task);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

StoredTasks MergeTasks(const StoredTasks& base, const StoredTasks& ours, const StoredTasks& theirs) {
  StoredTasks merged;
  merged.Settings =
      ours.Settings.AutoDeactivateTasks != base.Settings.AutoDeactivateTasks ? ours.Settings : theirs.Settings;
  const TaskCounts was = CountsOf(base.Rows), mine = CountsOf(ours.Rows), now = CountsOf(theirs.Rows);
  // How many copies of each task stay, and how many of them stand where ours are.
  TaskCounts kept, inOurPlaces;
  for (const TaskCounts* side : {&was, &mine, &now})
    for (const auto& [task, count] : *side)
      if (!kept.contains(task)) {
        const std::size_t copies = MergedCount(CountIn(was, task), CountIn(mine, task), CountIn(now, task));
        kept[task] = copies;
        inOurPlaces[task] = std::min(copies, CountIn(mine, task));
      }
  // The other program's additions first, in its order; their texts are
  // viewed where the file holds them now.
  merged.Rows = TaskList(theirs.Rows.Source());
  TaskCounts placed;
  for (const Task& task : theirs.Rows)
    if (placed[task] < kept[task] - inOurPlaces[task]) {
      ++placed[task];
      merged.Rows.Append(task);
    }
  // Then ours in our order. A task the file holds too is taken as the file
  // holds it, so that its bytes are the file's own (a value read in another
  // character set stays as it was).
  placed.clear();
  for (const Task& task : ours.Rows)
    if (placed[task] < inOurPlaces[task]) {
      ++placed[task];
      const auto inFile = now.find(task);
      merged.Rows.Append(inFile != now.end() ? inFile->first : task);
    }
  return merged;
}
