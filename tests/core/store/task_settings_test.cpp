// The settings' one table: every row is read, written, merged and kept for
// a failed save through it.
#include "core/store/task_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class TaskSettingsTable : public ::testing::Test {
 protected:
  std::string Ini() const { return FDir.Path("nudgel.Ini"); }
  TempDir FDir;
};

TEST_F(TaskSettingsTable, EverySettingIsReadAndWrittenByItsKeyAndHasItsDefault) {
  ASSERT_FALSE(SettingRows().empty());
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.Key));
    WriteFile(Ini(), "[Settings]\n");
    EXPECT_EQ(ReadSettings(TIniFile(Ini())).*row.Field, row.Default) << "no key: the default";
    EXPECT_EQ(TaskSettings{}.*row.Field, row.Default);
    WriteFile(Ini(), "[Settings]\n" + std::string(row.Key) + "=" + (row.Default ? "0" : "1") + "\n");
    const TaskSettings read = ReadSettings(TIniFile(Ini()));
    EXPECT_EQ(read.*row.Field, !row.Default);
    TIniFile ini(Ini());
    WriteSettings(ini, TaskSettings{});
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(Ini()), "[Settings]\n" + std::string(row.Key) + "=" + (row.Default ? "1" : "0") + "\n");
  }
}

// Each setting merges by its own rule: ours where this program changed it.
TEST_F(TaskSettingsTable, EachSettingMergesByItsRow) {
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.Key));
    ASSERT_EQ(row.Merge, TSettingMerge::OursWhereChanged);
    TaskSettings base, ours, theirs;
    ours.*row.Field = !row.Default;
    EXPECT_EQ(MergeSettings(base, ours, theirs).*row.Field, !row.Default) << "ours changed";
    EXPECT_EQ(MergeSettings(base, base, ours).*row.Field, !row.Default) << "theirs changed, ours not";
    EXPECT_EQ(MergeSettings(ours, base, ours).*row.Field, row.Default) << "ours changed back";
  }
}

// A failed save keeps only the settings this program changed: the others
// stay as the file holds them at the next start.
TEST_F(TaskSettingsTable, OnlyTheChangedSettingsAreKeptForTheNextStart) {
  EXPECT_TRUE(ChangedSettings(TaskSettings{}, TaskSettings{}).empty());
  TIniFile none(Ini());
  WriteSettingChanges(none, ChangedSettings(TaskSettings{}, TaskSettings{}));
  none.UpdateFile();
  EXPECT_EQ(ReadFile(Ini()), "<missing>") << "nothing changed, nothing kept";
  EXPECT_TRUE(ReadSettingChanges(TIniFile(Ini())).empty());
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.Key));
    TaskSettings ours;
    ours.*row.Field = !row.Default;
    const SettingChanges changes = ChangedSettings(TaskSettings{}, ours);
    ASSERT_FALSE(changes.empty());
    TIniFile recovery(Ini());
    recovery.EraseSection(kSettingsSection);
    WriteSettingChanges(recovery, changes);
    recovery.UpdateFile();
    EXPECT_EQ(ReadFile(Ini()), "[Settings]\n" + std::string(row.Key) + "=" + (row.Default ? "0" : "1") + "\n");
    const SettingChanges read = ReadSettingChanges(TIniFile(Ini()));
    EXPECT_EQ(read, changes);
    EXPECT_EQ(WithSettingChanges(TaskSettings{}, read).*row.Field, !row.Default);
  }
}

}  // namespace
