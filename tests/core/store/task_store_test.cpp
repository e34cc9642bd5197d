/*
 * Tests how the tasks ini is created, loaded, repaired and saved. Each test gets a fresh temporary
 * directory, writes the file's bytes, runs LoadFrom or LoadTasks and Save or SaveTasks, and
 * compares the file or the rows read back. LoadTasks takes a TIniFile that RepairTasks then writes
 * through, and loading alone never changes the file. A count that does not fit the section's row
 * keys marks the load as damaged, and its rows are gathered in row-number order. Beyond Date,
 * Message and Enabled, each row may carry Snooze, Repeat, Ahead and Listed keys, which are read
 * back and written byte for byte.
 */
#include "core/store/task_store.h"
#include "core/ini/ini_error.h"
#include "core/os/process/command_line.h"
#include "core/tools/tools.h"
#include "support/stored_rows.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The exact bytes EnsureDefaultFile writes on a first start; it also serves as a known starting
// file for the failure tests.
const std::string kDefaultFile = "[Tasks]\nDate0=1.11.98\nMessage0=Welcome to Nudgel 2.0!\nEnabled0=1\nTaskCount=1\n";

class TaskStore : public ::testing::Test {
 protected:
  // Path of the ini inside this test's own temporary directory.
  std::string Ini() const { return FDir.Path("nudgel.Ini"); }
  TempDir FDir;
};

TEST_F(TaskStore, IniFileSitsBesideTheExecutable) {
  char arg0[] = "/somewhere/else/nudgel.bin";
  char* argv[] = {arg0};
  // argv[0] names some other directory. The expected path is built from GetExeDir, not from
  // argv[0].
  SetCommandLine(1, argv);
  EXPECT_EQ(PrepareIniFileOfProgram(), GetExeDir() + "nudgel.Ini");
}

TEST_F(TaskStore, DefaultFileOnFirstStart) {
  EnsureDefaultFile(Ini());
  EXPECT_EQ(ReadFile(Ini()), kDefaultFile);
  EXPECT_EQ(StoredRowsOf(Ini()), (std::vector<TaskRow>{{"1.11.98", "Welcome to Nudgel 2.0!", true}}));
  // The default file has no Settings section, so auto-deactivate reads as false.
  EXPECT_FALSE(LoadFrom(Ini()).Settings.AutoDeactivateTasks);
}

TEST_F(TaskStore, ExistingFileIsNotTouched) {
  WriteFile(Ini(), "; mine\n[Tasks]\nTaskCount=0\n");
  // The file already exists, so it must stay exactly as written, comment included.
  EnsureDefaultFile(Ini());
  EXPECT_EQ(ReadFile(Ini()), "; mine\n[Tasks]\nTaskCount=0\n");
}

TEST_F(TaskStore, AutoDeactivateSetting) {
  const struct {
    const char* file;
    bool expected;
  } cases[] = {{"", false},
               {"[Settings]\nAutoDeactivateTasks=1\n", true},
               {"[settings]\nautodeactivatetasks=7\n", true},
               {"[Settings]\nAutoDeactivateTasks=0\n", false},
               {"[Settings]\nAutoDeactivateTasks=yes\n", false}};
  // Section and key names match in any case. Any nonzero number turns the setting on, as 7 does,
  // while a non-number such as "yes" and an empty file leave it off.
  for (const auto& c : cases) {
    WriteFile(Ini(), c.file);
    EXPECT_EQ(LoadFrom(Ini()).Settings.AutoDeactivateTasks, c.expected) << c.file;
  }
}

struct LoadCase {
  const char* name;
  std::string file;
  std::vector<TaskRow> rows;
};

TEST_F(TaskStore, LoadsRowsByTheirCount) {
  const LoadCase cases[] = {
      {"no rows", "[Tasks]\nTaskCount=0\n", {}},
      {"count beyond the rows gives empty enabled rows",
       "[Tasks]\nTaskCount=2\nDate0=a\nMessage0=b\nEnabled0=0\n",
       {{"a", "b", false}, {"", "", true}}},
      {"hexadecimal count",
       "[Tasks]\nTaskCount=0x3\nDate0=a\nDate1=b\nDate2=c\n",
       {{"a", "", true}, {"b", "", true}, {"c", "", true}}},
      {"enabled flags",
       "[Tasks]\nTaskCount=3\nEnabled0=0\nEnabled1=2\nEnabled2=no\n",
       {{"", "", false}, {"", "", true}, {"", "", true}}},
      {"values as stored",
       "[TASKS]\ntaskcount=1\nDATE0=(1.1.2020)\nmessage0=\"  Grüße  \"\n",
       {{"(1.1.2020)", "  Grüße  ", true}}},
      {"Windows-1252 umlauts", "[Tasks]\nTaskCount=1\nMessage0=M\xFC\x6C\x6C\n", {{"", "Müll", true}}},
  };
  // A count past the stored rows adds empty, enabled rows. A hex count is accepted. Only Enabled=0
  // unticks a row, so 2 and "no" stay ticked. Quotes around a value are removed and the blanks
  // inside them kept. None of this marks damage or touches the file.
  for (const LoadCase& c : cases) {
    WriteFile(Ini(), c.file);
    const StoredTasks tasks = LoadFrom(Ini());
    EXPECT_FALSE(tasks.Damaged) << c.name;
    EXPECT_EQ(RowsOf(tasks.Rows), c.rows) << c.name;
    EXPECT_EQ(ReadFile(Ini()), c.file) << c.name << ": loading changed the file";
  }
}

TEST_F(TaskStore, DamagedCountRecoversTheRowsAndTheRepairWritesThem) {
  const std::string rows =
      "Date0=a\nMessage0=first\nEnabled0=0\nMessage3=fourth\nDate01=not a row key\nEnabled7=0\nForeign=x\n";
  // Missing, not a number, -1, more rows than keys, or fewer than the row keys show.
  for (const char* count :
       {"", "TaskCount=abc\n", "TaskCount=-1\n", "TaskCount=-7\n", "TaskCount=4000000000\n", "TaskCount=0x\n",
        "TaskCount=2000000000\n", "TaskCount=0x10\n", "TaskCount=0\n", "TaskCount=4\n", "TaskCount=7\n"}) {
    SCOPED_TRACE(count);
    const std::string file =
        "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\n" + std::string(count) + rows + "[Other]\nk=v\n";
    WriteFile(Ini(), file);
    // Rows 0, 3 and 7 close up into three rows in row-number order. Row 3 has no Enabled key and
    // stays ticked, and row 7 has only Enabled7=0.
    const std::vector<TaskRow> expected = {{"a", "first", false}, {"", "fourth", true}, {"", "", false}};
    TIniFile ini(Ini());
    // The same TIniFile is kept so that RepairTasks below writes through what LoadTasks read.
    const StoredTasks tasks = LoadTasks(ini);
    EXPECT_TRUE(tasks.Damaged);
    // Damaged tasks do not stop the settings from being read.
    EXPECT_TRUE(tasks.Settings.AutoDeactivateTasks);
    EXPECT_EQ(RowsOf(tasks.Rows), expected);
    EXPECT_EQ(ReadFile(Ini()), file) << "loading repairs nothing by itself";
    RepairTasks(ini, tasks);
    // The repair writes Tasks anew as the last section, with a correct count, consecutive row
    // numbers and all three keys per row. Date01 and Foreign are dropped, and the other sections
    // keep their order.
    EXPECT_EQ(ReadFile(Ini()),
              "[Settings]\nAutoDeactivateTasks=1\n[Other]\nk=v\n[Tasks]\nTaskCount=3\n"
              "Date0=a\nMessage0=first\nEnabled0=0\nDate1=\nMessage1=fourth\nEnabled1=1\n"
              "Date2=\nMessage2=\nEnabled2=0\n");
    const StoredTasks repaired = LoadFrom(Ini());
    EXPECT_FALSE(repaired.Damaged) << "the repaired file reads back";
    EXPECT_EQ(RowsOf(repaired.Rows), expected);
  }
}

// A count that leaves out stored rows is damage: no row is dropped unseen.
TEST_F(TaskStore, CountSmallerThanTheRowsIsDamage) {
  const struct {
    const char* file;
    std::vector<TaskRow> rows;
  } cases[] = {
      {"[Tasks]\nTaskCount=2\nDate0=a\nDate1=b\nDate2=c\n", {{"a", "", true}, {"b", "", true}, {"c", "", true}}},
      {"[Tasks]\nTaskCount=0\nMessage0=x\n", {{"", "x", true}}},
      {"[Tasks]\nTaskCount=1\nDate0=a\nEnabled5=0\n", {{"a", "", true}, {"", "", false}}},
  };
  for (const auto& c : cases) {
    WriteFile(Ini(), c.file);
    const StoredTasks tasks = LoadFrom(Ini());
    EXPECT_TRUE(tasks.Damaged) << c.file;
    EXPECT_EQ(RowsOf(tasks.Rows), c.rows) << c.file;
  }
}

TEST_F(TaskStore, MissingFileWithoutCountIsNoDamage) {
  // A missing file is no damage, and loading it does not create it.
  const StoredTasks tasks = LoadFrom(Ini());
  EXPECT_FALSE(tasks.Damaged);
  EXPECT_TRUE(tasks.Rows.empty());
  EXPECT_FALSE(Exists(Ini()));
}

TEST_F(TaskStore, SaveWritesTheSettingAndEveryRow) {
  WriteFile(Ini(), "; notes\n[Tasks]\nTaskCount=5\nDate4=old\n\n[Settings]\nAutoDeactivateTasks=0\nOwn=1\n[X]\ny=2\n");
  // Save takes the path, the auto-deactivate value and the rows.
  Save(Ini(), true, {{"16.12.2026", " blanks ", true}, {"(1.1.2020)", "", false}, {"1.2.2027", "Grüße", true}});
  // The leading comment and Settings' own extra key stay. Tasks moves to the end with the stale
  // Date4 gone, and a message with outer blanks is written in quotes.
  EXPECT_EQ(ReadFile(Ini()),
            "; notes\n[Settings]\nAutoDeactivateTasks=1\nOwn=1\n[X]\ny=2\n[Tasks]\nTaskCount=3\n"
            "Date0=16.12.2026\nMessage0=\" blanks \"\nEnabled0=1\n"
            "Date1=(1.1.2020)\nMessage1=\nEnabled1=0\n"
            "Date2=1.2.2027\nMessage2=Grüße\nEnabled2=1\n");
}

// Saving rows as the file already holds them leaves it byte for byte; any
// difference from what the save writes makes it write the section anew.
TEST_F(TaskStore, SaveKeepsOrRewritesTheTaskSection) {
  const std::vector<TaskRow> rows = {{"1.1.27", "Grüße", true}, {"2.2.27", " x ", false}};
  const std::string tasks =
      "[Tasks]\nTaskCount=2\nDate0=1.1.27\nMessage0=Grüße\nEnabled0=1\nDate1=2.2.27\nMessage1=\" x \"\nEnabled1=0\n";
  const std::string settings = "[Settings]\nAutoDeactivateTasks=1\n";
  const std::string saved = settings + tasks;
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"as written", saved, saved},
      {"with CRLF",
       "[Settings]\r\nAutoDeactivateTasks=1\r\n[Tasks]\r\nTaskCount=2\r\nDate0=1.1.27\r\nMessage0=Grüße\r\n"
       "Enabled0=1\r\nDate1=2.2.27\r\nMessage1=\" x \"\r\nEnabled1=0\r\n",
       "[Settings]\r\nAutoDeactivateTasks=1\r\n[Tasks]\r\nTaskCount=2\r\nDate0=1.1.27\r\nMessage0=Grüße\r\n"
       "Enabled0=1\r\nDate1=2.2.27\r\nMessage1=\" x \"\r\nEnabled1=0\r\n"},
      {"the setting differs", "[Settings]\nAutoDeactivateTasks=0\n" + tasks, saved},
      {"a message differs",
       settings + "[Tasks]\nTaskCount=2\nDate0=1.1.27\nMessage0=Grüsse\nEnabled0=1\nDate1=2.2.27\n"
                  "Message1=\" x \"\nEnabled1=0\n",
       saved},
      {"a row more", saved + "Date2=3.3.27\nMessage2=z\nEnabled2=1\n", saved},
      {"a count more", settings + "[Tasks]\nTaskCount=3\n" + tasks.substr(tasks.find("Date0")), saved},
      {"a key in odd case", settings + "[Tasks]\nTaskCount=2\ndate0=1.1.27\n" + tasks.substr(tasks.find("Message0")),
       saved},
      {"the header in odd case", settings + "[tasks]\n" + tasks.substr(8), saved},
      {"a blank before a key", settings + "[Tasks]\n TaskCount=2\n" + tasks.substr(tasks.find("Date0")), saved},
      {"a comment in the section", settings + "[Tasks]\n; mine\n" + tasks.substr(8), saved},
      {"no line end at the end", saved.substr(0, saved.size() - 1), saved},
      {"the section not last", tasks + settings + "[X]\ny=1\n", settings + "[X]\ny=1\n" + tasks},
      {"no settings yet", tasks, saved},
      {"two copies", settings + "[Tasks]\nTaskCount=2\n" + tasks, saved},
      {"Windows-1252",
       "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=2\nDate0=1.1.27\nMessage0=Gr\xFC\xDF"
       "e\nEnabled0=1\nDate1=2.2.27\nMessage1=\" x \"\nEnabled1=0\n",
       "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=2\nDate0=1.1.27\nMessage0=Gr\xFC\xDF"
       "e\nEnabled0=1\nDate1=2.2.27\nMessage1=\" x \"\nEnabled1=0\n"},
  };
  for (const auto& c : cases) {
    WriteFile(Ini(), c.before);
    // The section is kept as it is, CRLF and stray-byte text included, only when it already
    // matches what the save would write. Any other difference (key case, blanks, a comment, a
    // missing final line end, a second copy, not being last) rewrites it with LF line ends at the
    // end of the file.
    Save(Ini(), true, rows);
    EXPECT_EQ(ReadFile(Ini()), c.after) << c.name;
  }
}

// Each value in its own character set: one stray byte makes only its own
// value Windows-1252, and a value nobody changed keeps its bytes through
// a save that writes the task section anew.
TEST_F(TaskStore, EachValueKeepsItsBytesThroughASave) {
  // The first message is valid UTF-8, the second is read as Windows-1252, and the third is UTF-8
  // with one stray byte; another section holds a stray byte too.
  const std::string utf8 =
      "Message0=Gr\xC3\xBC\xC3\x9F"
      "e aus M\xC3\xBCnchen\n";
  const std::string windows1252 =
      "Message1=M\xFC"
      "ll\n";
  const std::string stray =
      "Message2=Gr\xC3\xBC\xC3\x9F"
      "e \xFF\n";
  WriteFile(Ini(), "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=3\nDate0=1.1.27\n" + utf8 +
                       "Enabled0=1\nDate1=2.2.27\n" + windows1252 + "Enabled1=1\nDate2=3.3.27\n" + stray +
                       "Enabled2=1\n[Notes]\nn=\xFF\n");
  TIniFile ini(Ini());
  StoredTasks tasks = LoadTasks(ini);
  // The stray byte makes the whole third message read as Windows-1252, one character per byte,
  // while the first two read as intended.
  ASSERT_EQ(RowsOf(tasks.Rows),
            (std::vector<TaskRow>{
                {"1.1.27", "Grüße aus München", true}, {"2.2.27", "Müll", true}, {"3.3.27", "GrÃ¼ÃŸe ÿ", true}}));
  // Changing one tick makes the save rewrite the Tasks section.
  tasks.Rows.SetEnabled(0, false);
  SaveTasks(ini, tasks);
  // Each unchanged message gets its original bytes back, the Notes byte stays, and Tasks moves to
  // the end.
  EXPECT_EQ(ReadFile(Ini()),
            "[Settings]\nAutoDeactivateTasks=0\n[Notes]\nn=\xFF\n[Tasks]\nTaskCount=3\nDate0=1.1.27\n" + utf8 +
                "Enabled0=0\nDate1=2.2.27\n" + windows1252 + "Enabled1=1\nDate2=3.3.27\n" + stray + "Enabled2=1\n");
  EXPECT_EQ(StoredRowsOf(Ini())[0].Message, "Grüße aus München");
}

TEST_F(TaskStore, SaveOfAnEmptyListAndANewSettingsSection) {
  WriteFile(Ini(), kDefaultFile);
  Save(Ini(), false, {});
  // An empty list still writes a count of 0, and a Settings section is added before Tasks.
  EXPECT_EQ(ReadFile(Ini()), "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=0\n");
  EXPECT_TRUE(StoredRowsOf(Ini()).empty());
}

TEST_F(TaskStore, MessagesReadBackAsTyped) {
  const std::string longMessage(100000, 'x');
  const std::vector<TaskRow> rows = {{"1.1.27", "  both ends  ", true},   {"1.1.27", "\"quoted\"", true},
                                     {"1.1.27", "tab\tinside", true},     {"1.1.27", longMessage, true},
                                     {"1.1.27", "key=value; [x]", false}, {"1.1.27", "'", true}};
  // Blanks at both ends, quotes, a tab, a very long value, ini-like characters and a lone quote
  // must all survive a save and load.
  Save(Ini(), false, rows);
  EXPECT_EQ(StoredRowsOf(Ini()), rows);
}

TEST_F(TaskStore, LineBreakInAMessageCannotAddKeys) {
  Save(Ini(), false, {{"1.1.27", "one\n[Tasks]\nTaskCount=99\nDate5=x", true}});
  // Line breaks become spaces, so a message cannot start new lines that would read as keys or
  // sections.
  EXPECT_EQ(StoredRowsOf(Ini()), (std::vector<TaskRow>{{"1.1.27", "one [Tasks] TaskCount=99 Date5=x", true}}));
}

TEST_F(TaskStore, ReadOnlyFileSaveFailsAndKeepsTheFile) {
  // Permission bits do not stop root, so the test cannot fail the write there.
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  WriteFile(Ini(), kDefaultFile);
  SetMode(Ini(), 0400);
  // A failed save throws EIniFileError and leaves the file's bytes as they were.
  EXPECT_THROW(Save(Ini(), true, {}), EIniFileError);
  EXPECT_EQ(ReadFile(Ini()), kDefaultFile);
}

TEST_F(TaskStore, ReadOnlyFileRepairFailsAndKeepsTheFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  WriteFile(Ini(), "[Tasks]\nDate0=a\n");
  SetMode(Ini(), 0400);
  TIniFile ini(Ini());
  const StoredTasks tasks = LoadTasks(ini);
  ASSERT_TRUE(tasks.Damaged);
  // A repair that cannot write throws the same way, and the damaged file stays as it was.
  EXPECT_THROW(RepairTasks(ini, tasks), EIniFileError);
  EXPECT_EQ(ReadFile(Ini()), "[Tasks]\nDate0=a\n");
}

TEST_F(TaskStore, ReadOnlyDirectoryDefaultFileFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  const std::string dir = FDir.Path("ro");
  ASSERT_TRUE(MakeDirectory(dir));
  // Without write permission on the directory, the default file cannot be created there.
  SetMode(dir, 0500);
  try {
    EnsureDefaultFile(dir + "/nudgel.Ini");
    ADD_FAILURE() << "no error";
  } catch (const EIniFileError& e) {
    // The message names the full path of the file that could not be written.
    EXPECT_EQ(e.Message(), "Unable to write to " + dir + "/nudgel.Ini");
  }
  // Restores write permission on the directory after the check.
  SetMode(dir, 0700);
}

TEST_F(TaskStore, FullDiskSaveFails) {
  // Writes to the full device fail for lack of space, so the save must report that failure rather
  // than pass silently.
  ASSERT_TRUE(Link("/dev/full", Ini()));
  EXPECT_THROW(Save(Ini(), true, {{"a", "b", true}}), EIniFileError);
}

}  // namespace

// A row number far beyond what the section's keys could hold is kept apart
// from the others; there too the first of two equal keys wins.
TEST_F(TaskStore, FirstOfDuplicateKeysWinsAlsoForAFarRowNumber) {
  // Row 99999 stands far beyond what the few keys could hold, and it carries two Message and two
  // Enabled keys.
  WriteFile(Ini(),
            "[Tasks]\nDate99999=1.1.2030\nMessage99999=erste\nMessage99999=zweite\nEnabled99999=0\n"
            "Enabled99999=1\n");
  const StoredTasks tasks = LoadFrom(Ini());
  EXPECT_TRUE(tasks.Damaged) << "no count";
  // The first of each duplicate wins (erste, Enabled 0), and the missing count makes the load
  // damaged.
  EXPECT_EQ(RowsOf(tasks.Rows), (std::vector<TaskRow>{{"1.1.2030", "erste", false}}));
}

namespace {

std::vector<std::string> PutOffsOf(const TaskList& rows) {
  std::vector<std::string> putOffs;
  // An empty string means the row has no put-off.
  for (std::size_t i = 0; i < rows.size(); ++i) putOffs.emplace_back(rows.PutOff(i));
  return putOffs;
}

// A put-off lives in a key of the task's own, beside its date, which stays
// as it was: a program that knows only the other three keys reads the task
// as before.
TEST_F(TaskStore, APutOffIsATaskKeyOfItsOwnAndReadsBackByteForByte) {
  const struct {
    const char* name;
    std::string section;
    std::vector<TaskRow> rows;
    std::vector<std::string> putOffs;
    bool damaged;
  } cases[] = {
      {"one put off",
       "TaskCount=2\nDate0=16.12.2026\nMessage0=a\nEnabled0=1\nSnooze0=2026-12-16 10:10:00\nDate1=x\nMessage1=b\n"
       "Enabled1=0\n",
       {{"16.12.2026", "a", true}, {"x", "b", false}},
       {"2026-12-16 10:10:00", ""},
       false},
      {"any case, first of two, any value",
       "TaskCount=1\nSNOOZE0=morgen früh\nsnooze0=2026-12-16 10:10:00\nDate0=d\n",
       {{"d", "", true}},
       {"morgen früh"},
       false},
      {"a put-off alone beyond the count is no task",
       "TaskCount=1\nDate0=d\nSnooze1=2026-12-16 10:10:00\nSnooze7=2026-12-16 10:10:00\n",
       {{"d", "", true}},
       {""},
       false},
      {"nor with a damaged count",
       "TaskCount=x\nDate0=d\nSnooze7=2026-12-16 10:10:00\n",
       {{"d", "", true}},
       {""},
       true},
      {"a put-off within the count is a row's",
       "TaskCount=2\nDate0=d\nSnooze1=2026-12-16 10:10:00\n",
       {{"d", "", true}, {"", "", true}},
       {"", "2026-12-16 10:10:00"},
       false},
      {"a far row's put-off",
       "Date99999999=far\nSnooze99999999=2027-01-01 00:00:00\n",
       {{"far", "", true}},
       {"2027-01-01 00:00:00"},
       true},
      {"not a row key", "TaskCount=1\nDate0=d\nSnooze=x\nSnooze01=y\nSnoozed0=z\n", {{"d", "", true}}, {""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case holds only the section's body, so the header is added here.
    WriteFile(Ini(), "[Tasks]\n" + c.section);
    TIniFile ini(Ini());
    const StoredTasks tasks = LoadTasks(ini);
    // A Snooze key matches in any case, the first of two wins, and any text is kept. Alone past
    // the count it makes no row, even with a damaged count; within the count it gives an empty row
    // its put-off. Malformed key names are ignored.
    EXPECT_EQ(tasks.Damaged, c.damaged);
    EXPECT_EQ(RowsOf(tasks.Rows), c.rows);
    EXPECT_EQ(PutOffsOf(tasks.Rows), c.putOffs);
    // A damaged file is repaired through the same TIniFile before saving, so the round trip below
    // starts from a sound count.
    if (tasks.Damaged) RepairTasks(ini, tasks);
    SaveTasks(Ini(), tasks);
    const StoredTasks again = LoadFrom(Ini());
    EXPECT_FALSE(again.Damaged);
    EXPECT_EQ(RowsOf(again.Rows), c.rows);
    // The file is printed on failure to show what the save wrote.
    EXPECT_EQ(PutOffsOf(again.Rows), c.putOffs) << ReadFile(Ini());
  }
}

TEST_F(TaskStore, APutOffIsWrittenAfterItsTasksKeysAndOnlyWhereThereIsOne) {
  StoredTasks tasks{{false}, ItemsOf({{"16.12.2026", "a", true}, {"17.12.2026", "b", true}}), false};
  tasks.Rows.SetPutOff(1, "2026-12-17 00:00:00");
  SaveTasks(Ini(), tasks);
  // Snooze follows its row's Enabled key and is written only for the row that has one.
  EXPECT_EQ(ReadFile(Ini()),
            "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=2\nDate0=16.12.2026\nMessage0=a\nEnabled0=1\n"
            "Date1=17.12.2026\nMessage1=b\nEnabled1=1\nSnooze1=2026-12-17 00:00:00\n");
  tasks.Rows.ClearPutOff(1);
  tasks.Rows.Erase(0);
  SaveTasks(Ini(), tasks);
  // Clearing the put-off and erasing the first row leaves one row with no Snooze key.
  EXPECT_EQ(ReadFile(Ini()),
            "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=1\nDate0=17.12.2026\nMessage0=b\nEnabled0=1\n");
}

std::vector<TaskExtras> ExtrasOf(const TaskList& rows) {
  std::vector<TaskExtras> extras;
  for (std::size_t i = 0; i < rows.size(); ++i) extras.push_back(rows.Extras(i));
  return extras;
}

// A repetition, the days ahead and the day last listed are keys of the
// task's own, as the put-off is: read back byte for byte whatever they
// hold (a value the core cannot read stays as it was), written only for a
// task that has them, after its three keys.
TEST_F(TaskStore, RepeatAheadAndListedAreTaskKeysOfTheirOwn) {
  const struct {
    const char* name;
    std::string section;
    std::vector<TaskExtras> extras;
    // Only the task keys after TaskCount; the settings line and the count are added in the check
    // below.
    std::string written;  // the task keys a save writes
  } cases[] = {
      {"all four",
       "TaskCount=1\nDate0=24.12.2026\nMessage0=a\nEnabled0=1\nSnooze0=2026-12-24 10:00:00\nRepeat0=yearly\n"
       "Ahead0=3\nListed0=2026-12-23\n",
       {{"2026-12-24 10:00:00", "yearly", "3", "2026-12-23"}},
       "Date0=24.12.2026\nMessage0=a\nEnabled0=1\nSnooze0=2026-12-24 10:00:00\nRepeat0=yearly\nAhead0=3\n"
       "Listed0=2026-12-23\n"},
      {"values it cannot read, kept",
       "TaskCount=2\nDate0=a\nRepeat0=fortnightly\nAhead0=drei\nListed0=neulich\nDate1=b\nrepeat1=Monthly;31\n",
       {{"", "fortnightly", "drei", "neulich"}, {"", "Monthly;31", "", ""}},
       "Date0=a\nMessage0=\nEnabled0=1\nRepeat0=fortnightly\nAhead0=drei\nListed0=neulich\nDate1=b\nMessage1=\n"
       "Enabled1=1\nRepeat1=Monthly;31\n"},
      {"only where a task has them",
       "TaskCount=2\nDate0=a\nMessage0=x\nEnabled0=0\nDate1=b\nMessage1=y\nEnabled1=1\nAhead1=7\n",
       {{}, {"", "", "7", ""}},
       "Date0=a\nMessage0=x\nEnabled0=0\nDate1=b\nMessage1=y\nEnabled1=1\nAhead1=7\n"},
      {"not row keys",
       "TaskCount=1\nDate0=a\nRepeat=x\nAhead01=3\nListedx0=y\nRepeating0=z\n",
       {{}},
       "Date0=a\nMessage0=\nEnabled0=1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Ini(), "[Tasks]\n" + c.section);
    const StoredTasks tasks = LoadFrom(Ini());
    EXPECT_FALSE(tasks.Damaged);
    EXPECT_EQ(ExtrasOf(tasks.Rows), c.extras);
    SaveTasks(Ini(), tasks);
    // The keys are written after Enabled as Snooze, Repeat, Ahead, Listed, in their canonical
    // case, and only where a row has them. Values the core cannot read are kept as stored, and
    // malformed names are dropped.
    EXPECT_EQ(ReadFile(Ini()), "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=" +
                                   std::to_string(c.extras.size()) + "\n" + c.written);
    EXPECT_EQ(ExtrasOf(LoadFrom(Ini()).Rows), c.extras);
  }
}

TEST_F(TaskStore, ADamagedCountKeepsEachRowsKeysOfItsOwn) {
  WriteFile(Ini(), "[Tasks]\nDate3=a\nRepeat3=weekly\nDate99999999=far\nAhead99999999=2\n");
  const StoredTasks tasks = LoadFrom(Ini());
  ASSERT_TRUE(tasks.Damaged);
  // Rows 3 and 99999999 close up into two rows, each still carrying its own Repeat or Ahead value.
  EXPECT_EQ(ExtrasOf(tasks.Rows), (std::vector<TaskExtras>{{"", "weekly", "", ""}, {"", "", "2", ""}}));
}

}  // namespace
