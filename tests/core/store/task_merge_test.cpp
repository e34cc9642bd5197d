/*
 * Tests the three-way merge of stored tasks. Each case gives what this program read (base), what
 * it holds now (ours) and what the file holds now (theirs), runs MergeTasks, and compares the
 * result. Rows are compared by date, message and tick through RowsOf; some tests also check ids,
 * put-offs, repeat keys, the auto-deactivate setting, and whether a row's text points into theirs'
 * buffer. The expected orders show that rows the file alone changed or added come first, followed
 * by this program's rows in its own order.
 */
#include "core/store/task_merge.h"
#include "support/stored_rows.h"

#include <gtest/gtest.h>

namespace {

// The brace order follows StoredTasks' members as used here: settings (only AutoDeactivateTasks),
// rows, then the damaged flag, which is always false because these lists come from no file.
StoredTasks Of(std::vector<TaskRow> rows, bool autoDeactivate = false) {
  return StoredTasks{{autoDeactivate}, ItemsOf(rows), false};
}

// Three distinct ticked tasks reused across cases, so that a change to any one of them stands out
// in the expected rows.
const TaskRow kA{"1.1.2030", "a", true}, kB{"2.1.2030", "b", true}, kC{"3.1.2030", "c", true};

// What this program read (base), holds (ours) and finds in the file now
// (theirs): this program's changes go into theirs, nothing of either is lost.
TEST(TaskMerge, OwnChangesGoIntoWhatTheFileHoldsNow) {
  // Each variant differs from kA or kB in a single field (the tick or the message), and mine is a
  // task that no base holds.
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For "we ticked, they edited another", base holds a and b, ours changed only a, and theirs
    // changed only b. The result lists their edited b first and our unticked a after it, and
    // neither unchanged base copy survives.
    EXPECT_EQ(RowsOf(MergeTasks(Of(c.base), Of(c.ours), Of(c.theirs)).Rows), c.merged);
  }
}

// The same change made on both sides is one change.
TEST(TaskMerge, TheSameChangeOnBothSidesIsMadeOnce) {
  // Among them: a due task unticked as it is shown, and by an editor too.
  const TaskRow aUnticked{"1.1.2030", "a", false}, bEdited{"2.1.2030", "b neu", true}, mine{"9.9.2030", "meins", true};
  // Same shape as above, but every case here has both sides making the same change, which must
  // show up once.
  const struct {
    const char* name;
    std::vector<TaskRow> base, ours, theirs, merged;
  } cases[] = {
      {"both deleted the same task", {kA, kB, kC}, {kA, kC}, {kA, kC}, {kA, kC}},
      {"both unticked the same task", {kA, kB}, {aUnticked, kB}, {aUnticked, kB}, {aUnticked, kB}},
      {"both unticked it, they also added one", {kA}, {aUnticked}, {kC, aUnticked}, {kC, aUnticked}},
      {"both edited a task to the same text", {kA, kB}, {kA, bEdited}, {kA, bEdited}, {kA, bEdited}},
      {"both added the same task", {kA}, {kA, mine}, {mine, kA}, {kA, mine}},
      {"both added it, we twice", {kA}, {mine, kA, mine}, {kA, mine}, {mine, kA, mine}},
      {"both added it, they twice", {kA}, {mine, kA}, {mine, kA, mine}, {mine, mine, kA}},
      {"both deleted one of two copies", {kA, kA, kB}, {kA, kB}, {kA, kB}, {kA, kB}},
      {"both deleted both copies", {kA, kA, kB}, {kB}, {kB}, {kB}},
      {"we deleted one copy, they both", {kA, kA}, {kA}, {}, {}},
      {"we deleted it, they added it once more", {kA}, {}, {kA, kA}, {kA}},
      {"both deleted it, they put in another", {kA, kB}, {kB}, {kC, kB}, {kC, kB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies of one task are counted across base, ours and theirs. With base 0, ours 1 and theirs
    // 2 copies of mine, two stay. With base 1, ours 0 and theirs 2 copies of a, one stays.
    EXPECT_EQ(RowsOf(MergeTasks(Of(c.base), Of(c.ours), Of(c.theirs)).Rows), c.merged);
  }
}

// A task the file holds too is taken as it holds it: its texts view the file's.
TEST(TaskMerge, ATaskTheFileHoldsTooViewsTheFilesText) {
  // One buffer holds the date followed by the message, so the rows appended below can view slices
  // of it.
  const auto theirsText = std::make_shared<const std::string>("1.1.2030a");
  StoredTasks theirs;
  // Building the list on the shared buffer lets appended string_views point into that buffer
  // instead of owning copies.
  theirs.Rows = TaskList(theirsText);
  // The first 8 characters are the date and the rest is the message.
  theirs.Rows.Append(std::string_view(*theirsText).substr(0, 8), std::string_view(*theirsText).substr(8), true);
  // Neither side changed kA and ours added kB, so the merged kA must be the row theirs holds.
  const StoredTasks base = Of({kA}), ours = Of({kA, kB});
  const StoredTasks merged = MergeTasks(base, ours, theirs);
  ASSERT_EQ(RowsOf(merged.Rows), (std::vector<TaskRow>{kA, kB}));
  // Pointer equality proves that the merged message views theirs' buffer rather than ours' text or
  // a copy.
  EXPECT_EQ(merged.Rows[0].Message.data(), theirsText->data() + 8);
}

TEST(TaskMerge, TheSettingIsOursWhereWeChangedIt) {
  const struct {
    bool base, ours, theirs, merged;
  } cases[] = {
      {false, true, false, true},
      {false, false, true, true},
      {true, false, true, false},
      {true, true, false, false},
  };
  // In every case exactly one side differs from base, and the result takes that side's value
  // whichever side it is.
  for (const auto& c : cases) {
    // Prints the three inputs so a failing case can be told apart.
    SCOPED_TRACE(testing::Message() << c.base << c.ours << c.theirs);
    EXPECT_EQ(MergeTasks(Of({}, c.base), Of({}, c.ours), Of({}, c.theirs)).Settings.AutoDeactivateTasks, c.merged);
  }
}

}  // namespace

namespace {

// Builds plain rows and then puts off the one at index, which is how ours or theirs is marked as
// changed.
StoredTasks WithPutOff(std::vector<TaskRow> rows, std::size_t index, const char* putOff) {
  StoredTasks tasks = Of(std::move(rows));
  tasks.Rows.SetPutOff(index, putOff);
  return tasks;
}

// A put-off is part of the task: putting it off is a change like a tick.
TEST(TaskMerge, APutOffGoesThroughTheMergeWithItsTask) {
  // Any text serves here; the merge only carries it along with its task.
  const char* kLater = "2030-01-01 10:10:00";
  const StoredTasks ours = WithPutOff({kA, kB}, 0, kLater);
  // Ours put off kA and theirs added kC, so kC comes first and then our two rows.
  const StoredTasks merged = MergeTasks(Of({kA, kB}), ours, Of({kA, kB, kC}));
  ASSERT_EQ(RowsOf(merged.Rows), (std::vector<TaskRow>{kC, kA, kB}));
  EXPECT_EQ(merged.Rows.PutOff(1), kLater) << "our put-off stays with its task";
  EXPECT_EQ(merged.Rows.PutOff(0), "");
  // The merged row keeps our task's id, not a fresh one.
  EXPECT_EQ(merged.Rows[1].Id, ours.Rows[0].Id) << "our task keeps who it is";

  const StoredTasks theirs = WithPutOff({kA, kB}, 1, kLater);
  const StoredTasks kept = MergeTasks(Of({kA, kB}), Of({kA, kB, kC}), theirs);
  // Their put-off kB counts as a task they changed, so it leads, followed by our kA and our added
  // kC.
  ASSERT_EQ(RowsOf(kept.Rows), (std::vector<TaskRow>{kB, kA, kC})) << "their put-off task as one they changed";
  EXPECT_EQ(kept.Rows.PutOff(0), kLater) << "another program's put-off stays";
}

// A task with keys of its own: its date text and message, repeat rule and days ahead.
struct Keyed {
  // Date, message, repeat rule and days ahead, in the order OfKeyed sets them.
  const char *date, *message, *repeat, *ahead;
};

StoredTasks OfKeyed(const std::vector<Keyed>& tasks) {
  StoredTasks stored;
  for (const Keyed& t : tasks) {
    stored.Rows.Append(t.date, t.message, true);
    // Index size() - 1 is the row Append just added. The extra is chosen by a member pointer into
    // TaskExtras.
    stored.Rows.SetExtra(stored.Rows.size() - 1, &TaskExtras::Repeat, t.repeat);
    stored.Rows.SetExtra(stored.Rows.size() - 1, &TaskExtras::Ahead, t.ahead);
  }
  return stored;
}

std::vector<std::string> Described(const TaskList& rows) {
  std::vector<std::string> described;
  // Fields are joined with single spaces, so a task with no repeat or days ahead ends in two
  // blanks.
  for (std::size_t i = 0; i < rows.size(); ++i)
    described.push_back(std::string(rows[i].DateText) + " " + std::string(rows[i].Message) + " " +
                        std::string(rows.Extras(i).Repeat) + " " + std::string(rows.Extras(i).Ahead));
  return described;
}

// The repetition and the days ahead are part of the task, as the tick is:
// a task that moved on, or was given another rule, is a task changed.
TEST(TaskMerge, ARepeatingTaskChangedOnBothSides) {
  // Each variant differs from the base task in one key: the date, message, repeat rule or days
  // ahead; other is a separate task with no extras.
  const Keyed anna{"24.12.2026", "Anna", "yearly", "3"}, movedOn{"24.12.2027", "Anna", "yearly", "3"},
      renamed{"24.12.2026", "Anna B.", "yearly", "3"}, weekly{"24.12.2026", "Anna", "weekly", "3"},
      fiveAhead{"24.12.2026", "Anna", "yearly", "5"}, other{"1.1.2027", "Neujahr", "", ""};
  const struct {
    const char* name;
    std::vector<Keyed> base, ours, theirs;
    std::vector<std::string> merged;
  } cases[] = {
      {"both moved it on: once", {anna}, {movedOn}, {movedOn}, {"24.12.2027 Anna yearly 3"}},
      {"moved on here, another task there",
       {anna},
       {movedOn},
       {other, anna},
       {"1.1.2027 Neujahr  ", "24.12.2027 Anna yearly 3"}},
      {"moved on there", {anna}, {anna}, {movedOn}, {"24.12.2027 Anna yearly 3"}},
      {"another rule here", {anna}, {weekly}, {anna}, {"24.12.2026 Anna weekly 3"}},
      {"other days ahead there", {anna}, {anna}, {fiveAhead}, {"24.12.2026 Anna yearly 5"}},
      // Changed differently: both forms stay, nothing is lost.
      {"moved on here, renamed there",
       {anna},
       {movedOn},
       {renamed},
       {"24.12.2026 Anna B. yearly 3", "24.12.2027 Anna yearly 3"}},
      {"another rule here, other days there",
       {anna},
       {weekly},
       {fiveAhead},
       {"24.12.2026 Anna yearly 5", "24.12.2026 Anna weekly 3"}},
      {"deleted there, moved on here", {anna}, {movedOn}, {}, {"24.12.2027 Anna yearly 3"}},
      {"moved on there, deleted here", {anna}, {}, {movedOn}, {"24.12.2027 Anna yearly 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A change to repeat or days ahead counts like a change of date or message. If both sides
    // changed the task differently, both forms stay, with theirs first.
    EXPECT_EQ(Described(MergeTasks(OfKeyed(c.base), OfKeyed(c.ours), OfKeyed(c.theirs)).Rows), c.merged);
  }
}

}  // namespace
