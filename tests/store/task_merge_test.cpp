/*
 * Tests MergeTasks as a three-way merge of the task rows and the auto-deactivate setting. The
 * inputs are the file as read at start (base), the program's state now (ours) and the file as it
 * is now (theirs). Of wraps rows into StoredTasks, and RowsOf turns the merged list back into rows
 * that compare with ==.
 */
#include "store/task_merge.h"
#include "support/stored_rows.h"

#include <gtest/gtest.h>

namespace {

// Only the rows and the setting vary between cases; the trailing flag is false in all of them.
StoredTasks Of(std::vector<TaskRow> rows, bool autoDeactivate = false) {
  return StoredTasks{{autoDeactivate}, ItemsOf(rows), false};
}

const TaskRow kA{"1.1.2030", "a", true}, kB{"2.1.2030", "b", true}, kC{"3.1.2030", "c", true};

// What this program read (base), holds (ours) and finds in the file now
// (theirs): this program's changes go into theirs, nothing of either is lost.
TEST(TaskMerge, OwnChangesGoIntoWhatTheFileHoldsNow) {
  const TaskRow aUnticked{"1.1.2030", "a", false}, bEdited{"2.1.2030", "b neu", true}, mine{"9.9.2030", "meins", true};
  const struct {
    const char* name;
    std::vector<TaskRow> base, ours, theirs, merged;
  } cases[] = {
      {"nobody changed anything", {kA, kB}, {kA, kB}, {kA, kB}, {kA, kB}},
      {"they added a task: it comes first", {kA}, {kA}, {kA, kC}, {kC, kA}},
      {"we added, they added", {kA}, {mine, kA}, {kA, kC}, {kC, mine, kA}},
      {"they deleted a task we kept", {kA, kB}, {kA, kB}, {kA}, {kA}},
      {"they deleted a task we edited: our edit stays", {kA, kB}, {kA, bEdited}, {kA}, {kA, bEdited}},
      {"we deleted, they kept", {kA, kB}, {kB}, {kA, kB}, {kB}},
      {"we ticked, they edited another", {kA, kB}, {aUnticked, kB}, {kA, bEdited}, {bEdited, aUnticked}},
      {"both edited one task: both forms stay", {kB}, {bEdited}, {kC}, {kC, bEdited}},
      {"the same task twice, they deleted one", {kA, kA}, {kA, kA}, {kA}, {kA}},
      {"nothing was read (the start could not)", {}, {mine}, {kA, kB}, {kA, kB, mine}},
  };
  // Rows compare as whole values, so an edited row counts as a new one. In the ticked case
  // bEdited, new in theirs, comes first; aUnticked, new in ours, follows; kA and kB, each changed
  // on one side, drop out.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RowsOf(MergeTasks(Of(c.base), Of(c.ours), Of(c.theirs)).Rows), c.merged);
  }
}

// The merged setting is ours where ours differs from base, otherwise theirs: base false, ours
// false, theirs true gives true.
TEST(TaskMerge, TheSettingIsOursWhereWeChangedIt) {
  const struct {
    bool base, ours, theirs, merged;
  } cases[] = {
      {false, true, false, true},
      {false, false, true, true},
      {true, false, true, false},
      {true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << c.ours << c.theirs);
    EXPECT_EQ(MergeTasks(Of({}, c.base), Of({}, c.ours), Of({}, c.theirs)).Settings.AutoDeactivateTasks, c.merged);
  }
}

}  // namespace
