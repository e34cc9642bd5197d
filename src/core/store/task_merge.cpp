#include "task_merge.h"

#include "merge_counts.h"
#include "task_content.h"

#include <algorithm>

StoredTasks MergeTasks(const StoredTasks& base, const StoredTasks& ours, const StoredTasks& theirs) {
  StoredTasks merged;
  merged.Settings = MergeSettings(base.Settings, ours.Settings, theirs.Settings);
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
  for (std::size_t i = 0; i < theirs.Rows.size(); ++i)
    if (const TaskContent task = ContentOf(theirs.Rows, i); placed[task] < kept[task] - inOurPlaces[task]) {
      ++placed[task];
      merged.Rows.Append(task.Row, task.Extras);
    }
  // Then ours in our order, each keeping who it is. A task the file holds
  // too is taken with the file's texts, so that its bytes are the file's own
  // (a value read in another character set stays as it was).
  placed.clear();
  for (std::size_t i = 0; i < ours.Rows.size(); ++i)
    if (const TaskContent task = ContentOf(ours.Rows, i); placed[task] < inOurPlaces[task]) {
      ++placed[task];
      const auto inFile = now.find(task);
      const TaskContent& texts = inFile != now.end() ? inFile->first : task;
      Task row = texts.Row;
      row.Id = task.Row.Id;
      merged.Rows.Append(row, texts.Extras);
    }
  return merged;
}
