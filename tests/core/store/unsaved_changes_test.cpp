// What a failed save keeps and the next start puts back: the changes of
// this program, made to whatever the file holds then, none twice.
#include "core/store/unsaved_changes.h"
#include "support/stored_rows.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

StoredTasks Of(std::vector<TaskRow> rows, bool autoDeactivate = false) {
  return StoredTasks{{autoDeactivate}, ItemsOf(rows), false};
}

const TaskRow kA{"1.1.2030", "a", true}, kB{"2.1.2030", "b", true}, kC{"3.1.2030", "c", true};
const TaskRow kAUnticked{"1.1.2030", "a", false}, kMine{"9.9.2030", "meins", true};

TEST(UnsavedChanges, TheChangesGoIntoWhatTheFileHoldsThen) {
  const struct {
    const char* Name;
    std::vector<TaskRow> Base, Ours, Then, Result;
  } cases[] = {
      {"the file as it was", {kA, kB}, {kMine, kA, kB}, {kA, kB}, {kMine, kA, kB}},
      {"an untick stays in its row", {kA, kB}, {kAUnticked, kB}, {kA, kB}, {kAUnticked, kB}},
      {"a task taken away", {kA, kB}, {kB}, {kA, kB}, {kB}},
      {"another program added one meanwhile", {kA}, {kMine, kA}, {kA, kC}, {kMine, kA, kC}},
      {"another program took it away too", {kA, kB}, {kB}, {kB}, {kB}},
      {"the file holds the change already", {kA}, {kMine, kA}, {kMine, kA}, {kMine, kA}},
      {"the untick made there too", {kA, kB}, {kAUnticked, kB}, {kAUnticked, kB}, {kAUnticked, kB}},
      {"the file emptied meanwhile", {kA, kB}, {kMine, kA, kB}, {}, {kMine}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const UnsavedChanges changes = ChangesBetween(Of(c.Base), Of(c.Ours));
    EXPECT_EQ(RowsOf(WithChanges(Of(c.Then), changes).Rows), c.Result);
  }
}

// A put-off is part of a task: a task put off here and not saved is put
// off in the file at the next start, and the file's own put-offs stay.
TEST(UnsavedChanges, PutOffsGoWithTheirTasks) {
  StoredTasks base = Of({kA, kB}), ours = Of({kA, kB}), then = Of({kA, kB, kC});
  ours.Rows.SetPutOff(0, "2030-01-01 10:10:00");
  then.Rows.SetPutOff(2, "2030-01-03 08:00:00");
  const StoredTasks result = WithChanges(then, ChangesBetween(base, ours));
  ASSERT_EQ(RowsOf(result.Rows), (std::vector<TaskRow>{kA, kB, kC}));
  EXPECT_EQ(result.Rows.PutOff(0), "2030-01-01 10:10:00");
  EXPECT_EQ(result.Rows.PutOff(1), "");
  EXPECT_EQ(result.Rows.PutOff(2), "2030-01-03 08:00:00");
}

TEST(UnsavedChanges, TheSettingWhereThisProgramChangedIt) {
  EXPECT_TRUE(ChangesBetween(Of({}, true), Of({}, true)).Settings.empty());
  const UnsavedChanges changed = ChangesBetween(Of({}, false), Of({}, true));
  ASSERT_FALSE(changed.Settings.empty());
  EXPECT_TRUE(WithChanges(Of({}, false), changed).Settings.AutoDeactivateTasks);
  EXPECT_TRUE(WithChanges(Of({}, true), ChangesBetween(Of({}), Of({}))).Settings.AutoDeactivateTasks);
  EXPECT_TRUE(ChangesBetween(Of({kA}), Of({kA})).empty());
}

TEST(UnsavedChanges, AsTheRecoveryFileHoldsThem) {
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini.recovery");
  const UnsavedChanges changes = ChangesBetween(Of({kA, kB}, false), Of({kMine, kAUnticked}, true));
  {
    TIniFile recovery(path);
    WriteChanges(recovery, changes, "/home/me/nudgel.Ini");
    recovery.UpdateFile();
  }
  EXPECT_EQ(ReadFile(path),
            "[Recovery]\nFile=/home/me/nudgel.Ini\n[Settings]\nAutoDeactivateTasks=1\n[Added]\nTaskCount=2\n"
            "Date0=9.9.2030\nMessage0=meins\nEnabled0=1\nDate1=1.1.2030\nMessage1=a\nEnabled1=0\nAt0=0\nAt1=1\n"
            "[Removed]\nTaskCount=2\nDate0=1.1.2030\nMessage0=a\nEnabled0=1\nDate1=2.1.2030\nMessage1=b\nEnabled1=1\n");
  const TIniFile recovery(path);
  const UnsavedChanges read = ReadChanges(recovery);
  EXPECT_EQ(RowsOf(read.Added), RowsOf(changes.Added));
  EXPECT_EQ(read.AddedAt, changes.AddedAt);
  EXPECT_EQ(RowsOf(read.Removed), RowsOf(changes.Removed));
  ASSERT_FALSE(read.Settings.empty());
  EXPECT_TRUE(read.Settings.Values.AutoDeactivateTasks);
}

// A repeating task that moved on, and its days ahead, go through the
// recovery file as its put-off does.
TEST(UnsavedChanges, ARepetitionAndDaysAheadGoWithTheirTasksThroughTheRecoveryFile) {
  StoredTasks base = Of({{"24.12.2026", "Anna", true}}), ours = Of({{"24.12.2027", "Anna", true}});
  base.Rows.SetExtra(0, &TaskExtras::Repeat, "yearly");
  ours.Rows.SetExtras(0, {"", "yearly", "3", "2026-12-24"});
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini.recovery");
  {
    TIniFile recovery(path);
    WriteChanges(recovery, ChangesBetween(base, ours), "/home/me/nudgel.Ini");
    recovery.UpdateFile();
  }
  EXPECT_NE(ReadFile(path).find("[Added]\nTaskCount=1\nDate0=24.12.2027\nMessage0=Anna\nEnabled0=1\nRepeat0=yearly\n"
                                "Ahead0=3\nListed0=2026-12-24\n"),
            std::string::npos)
      << ReadFile(path);
  EXPECT_NE(
      ReadFile(path).find("[Removed]\nTaskCount=1\nDate0=24.12.2026\nMessage0=Anna\nEnabled0=1\nRepeat0=yearly\n"),
      std::string::npos);
  const StoredTasks result = WithChanges(base, ReadChanges(TIniFile(path)));
  ASSERT_EQ(RowsOf(result.Rows), RowsOf(ours.Rows));
  EXPECT_EQ(result.Rows.Extras(0), ours.Rows.Extras(0));
}

// A recovery file of a run that added very many tasks is read in one pass
// over its keys: a lookup of each row's "At<i>" would take hours here.
TEST(UnsavedChanges, ManyAddedTasksAreReadInOnePass) {
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini.recovery");
  constexpr std::size_t kCount = 200000;
  std::string text = "[Recovery]\nFile=/home/me/nudgel.Ini\n[Added]\nTaskCount=" + std::to_string(kCount) + "\n";
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::string n = std::to_string(i);
    text += "Date" + n + "=1.1.2030\nMessage" + n + "=Aufgabe " + n + "\nEnabled" + n + "=1\n";
  }
  for (std::size_t i = kCount; i-- > 0;) text += "At" + std::to_string(i) + '=' + std::to_string(2 * i) + '\n';
  WriteFile(path, text + "at7=1\n");  // the first of two wins
  const TIniFile recovery(path);
  const UnsavedChanges read = ReadChanges(recovery);
  ASSERT_EQ(read.Added.size(), kCount);
  ASSERT_EQ(read.AddedAt.size(), kCount);
  for (const std::size_t i : {std::size_t(0), std::size_t(7), kCount - 1}) EXPECT_EQ(read.AddedAt[i], 2 * i);
  EXPECT_EQ(read.Added[kCount - 1].Message, "Aufgabe " + std::to_string(kCount - 1));
}

// Rows without a key of their own are no tasks: the program writes every
// key of every row it keeps, and a count one too high adds no empty task.
TEST(UnsavedChanges, ARowWithoutKeysIsNoAddedTask) {
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini.recovery");
  WriteFile(path,
            "[Added]\nTaskCount=3\nDate0=9.9.2030\nMessage0=meins\nEnabled0=1\nDate1=1.1.2030\nMessage1=a\n"
            "Enabled1=0\nAt0=0\nAt1=4\n");
  const TIniFile recovery(path);
  const UnsavedChanges read = ReadChanges(recovery);
  EXPECT_EQ(RowsOf(read.Added), (std::vector<TaskRow>{kMine, kAUnticked}));
  EXPECT_EQ(read.AddedAt, (std::vector<std::size_t>{0, 4}));
  EXPECT_TRUE(read.Removed.empty());
}

}  // namespace
