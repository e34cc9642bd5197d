/*
 * Exercises TaskSession against an INI file that another program rewrites, removes or replaces
 * with a directory between Load and Save. Each test writes the file, loads it at the fixed moment
 * kNow, makes the session's own changes, alters the file behind its back and then checks what Save
 * leaves on disk. The checks show that Save reads the file again at that point. Changes from both
 * sides end up in the stored rows, a session without changes leaves the file untouched, and a path
 * that is still unreadable makes Save throw EIniFileError. The last two tests follow NextDueMoment
 * through inserts and put-offs, and what each Save hands to OnNextDueMoment.
 */
#include "app/core/task_session.h"
#include "platform/dates/clock.h"
#include "platform/os/single_instance.h"
#include "support/date_settings_samples.h"
#include "support/moments.h"
#include "support/stored_rows.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

// The moment passed to Load: 16 Dec 2026, 10:00. A row dated that day without a time is due at it,
// and a row at 18:00 that day is not.
const TDateTime kNow{MakeDate(2026, 12, 16), MakeTime(10, 0)};
// The row the session adds itself; it is stored as "24.12.2026", "meins", enabled.
const Task kMine{"24.12.2026", "meins", true};

// The session alone, as the check at login and the windows use it, on a
// file another program changes meanwhile.
class Session : public ::testing::Test {
 protected:
  // German settings make "1.1.2030" read as day, month, year, and make stored dates come out in
  // that form.
  void SetUp() override { SetCurrentDateSettings(GermanDateSettings()); }
  std::string Ini() const { return FDir.Path("nudgel.Ini"); }
  TempDir FDir;
};

// Two enabled rows dated in 2030, the file most tests start from.
const std::string kTwo =
    "[Tasks]\nTaskCount=2\nDate0=1.1.2030\nMessage0=a\nEnabled0=1\nDate1=2.1.2030\nMessage1=b\n"
    "Enabled1=1\n";

TEST_F(Session, AnEditorsSaveMeanwhileIsKeptAndOurTaskGoesIn) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.InsertTask(0, kMine);
  // An editor changes the second task, adds one and a section of its own.
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=3\nDate0=1.1.2030\nMessage0=a\nEnabled0=1\nDate1=2.1.2030\nMessage1=b, "
            "geändert\nEnabled1=1\nDate2=3.1.2030\nMessage2=c\nEnabled2=1\n[Editor]\nzuletzt=heute\n");
  // The editor wrote after Load, so only a fresh read at Save can keep its edited b, its new c and
  // its [Editor] section. The four rows expected hold the work of both sides and lose none of it.
  session.Save();
  EXPECT_EQ(StoredRowsOf(Ini()), (std::vector<TaskRow>{{"2.1.2030", "b, geändert", true},
                                                       {"3.1.2030", "c", true},
                                                       {"24.12.2026", "meins", true},
                                                       {"1.1.2030", "a", true}}));
  EXPECT_NE(ReadFile(Ini()).find("[Editor]\nzuletzt=heute\n"), std::string::npos) << ReadFile(Ini());
  // After saving, the session's list is the merged four rows, not the three it had.
  EXPECT_EQ(session.Tasks().size(), 4u) << "the session holds what it wrote";
}

TEST_F(Session, WithoutChangesOfItsOwnAnotherProgramsFileStaysAsItIs) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  const std::string theirs = "[Tasks]\nTaskCount=1\nDate0=9.9.2030\nMessage0=nur das\nEnabled0=1\n";
  WriteFile(Ini(), theirs);
  // The session changed nothing, so Save leaves the other program's single row as it is, although
  // that row drops both rows the session loaded.
  session.Save();
  EXPECT_EQ(ReadFile(Ini()), theirs);
}

TEST_F(Session, AStartThatCouldNotReadTheFileAddsToItAndErasesNothing) {
  // A directory at the file's path makes Load fail, since there is no file to read.
  ASSERT_EQ(mkdir(Ini().c_str(), 0777), 0);  // no file to read
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  ASSERT_TRUE(session.Error());
  EXPECT_FALSE(session.HasRead());
  session.InsertTask(0, kMine);
  ASSERT_EQ(rmdir(Ini().c_str()), 0);
  WriteFile(Ini(), kTwo);  // readable by the close
  // The session never read the file, so Save adds its row to the two rows it finds rather than
  // replacing them: a, b, then meins.
  session.Save();
  EXPECT_EQ(StoredRowsOf(Ini()),
            (std::vector<TaskRow>{{"1.1.2030", "a", true}, {"2.1.2030", "b", true}, {"24.12.2026", "meins", true}}));
}

TEST_F(Session, AFileStillUnreadableAtTheCloseIsAFailedReadAndStaysAsItIs) {
  ASSERT_EQ(mkdir(Ini().c_str(), 0777), 0);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.InsertTask(0, kMine);
  // The path is still a directory at Save, so the read fails again, Save throws and the directory
  // stays.
  EXPECT_THROW(session.Save(), EIniFileError);
  EXPECT_TRUE(std::filesystem::is_directory(Ini()));
  rmdir(Ini().c_str());
}

TEST_F(Session, UnchangedFileTakesTheListAsItStands) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  // Both steps are changes of the session's own. With the file unchanged since Load, Save writes
  // the list exactly, with [Settings] ahead of [Tasks].
  session.DeleteTask(0);
  session.SetAutoDeactivate(true);
  session.Save();
  EXPECT_EQ(ReadFile(Ini()),
            "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=1\nDate0=2.1.2030\nMessage0=b\nEnabled0=1\n");
}

TEST_F(Session, AFileRemovedMeanwhileIsWrittenAnewWithWhatItHeld) {
  WriteFile(Ini(), "; Notizen\n[Eigenes]\nschluessel=wert\n" + kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.DeleteTask(1);
  ASSERT_EQ(unlink(Ini().c_str()), 0);
  session.Save();
  // The file was removed, so Save rebuilds it from what Load read. The comment line and [Eigenes]
  // come back unchanged, AutoDeactivateTasks is written as 0 although it was never set, and only a
  // remains after DeleteTask(1).
  EXPECT_EQ(ReadFile(Ini()),
            "; Notizen\n[Eigenes]\nschluessel=wert\n[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=1\n"
            "Date0=1.1.2030\nMessage0=a\nEnabled0=1\n");
}

}  // namespace

namespace {

// What the session knows of the next due moment, and what every save hands
// on to be armed.
TEST_F(Session, TheNextDueMomentFollowsTheTasksThePutOffAndEverySaveHandsItOn) {
  SetClockForTesting([] { return kNow; });
  // Row 0 has no time and so is due at 10:00. Row 1 is due at 18:00 the same day, and row 2 the
  // next morning.
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=3\nDate0=16.12.2026\nMessage0=heute\nEnabled0=1\nDate1=16.12.2026 18:00\n"
            "Message1=abends\nEnabled1=1\nDate2=17.12.2026 8:00\nMessage2=morgen\nEnabled2=1\n");
  TaskSession session(Ini(), false, nullptr);
  std::vector<LocalMoment> handedOn;
  session.OnNextDueMoment = [&](LocalMoment next) { handedOn.push_back(next); };
  session.Load(kNow);
  // Only the midnight row is due at 10:00, so there is one reminder and the next due moment is
  // 18:00.
  ASSERT_EQ(session.TakeReminders().size(), 1u);
  EXPECT_EQ(session.NextDueMoment(), At("2026-12-16 18:00"));
  // A noon row inserted at index 0 moves the next moment to 12:00 and shifts heute to index 1.
  session.InsertTask(0, {"16.12.2026 12:00", "mittags", true});
  EXPECT_EQ(session.NextDueMoment(), At("2026-12-16 12:00")) << "a task added comes first";
  // Ten minutes from kNow gives 10:10, which is earlier than noon, and the listed set empties.
  session.PutOffListed(TPutOff::In10Minutes, kNow);
  EXPECT_EQ(session.NextDueMoment(), At("2026-12-16 10:10"));
  EXPECT_TRUE(session.Listed().empty());
  session.Save();
  // Load, the insert and the put-off added nothing to handedOn. Only Save hands a moment on, and
  // that moment is 10:10.
  EXPECT_EQ(handedOn, std::vector<LocalMoment>{At("2026-12-16 10:10")});
  // The put-off is stored on heute's row, now at index 1, as Snooze1 with seconds.
  EXPECT_NE(ReadFile(Ini()).find("Date1=16.12.2026\nMessage1=heute\nEnabled1=1\nSnooze1=2026-12-16 10:10:00\n"),
            std::string::npos)
      << ReadFile(Ini());
  SetClockForTesting([] { return TDateTime{MakeDate(2026, 12, 16), MakeTime(10, 10, 1)}; });
  // One second past the put-off, CheckAgain shows heute again as "date - message". With the
  // put-off used up, the next due moment falls back to noon.
  const std::vector<Reminder> again = session.CheckAgain(Now());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Line, "16.12.2026 - heute");
  EXPECT_EQ(session.NextDueMoment(), At("2026-12-16 12:00"));
  // An empty function gives the real clock back to the tests that follow.
  SetClockForTesting({});
}

TEST_F(Session, ASaveWithNothingComingHandsNothingOn) {
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=2\nDate0=16.12.2026\nMessage0=a\nEnabled0=0\nDate1=(17.12.2026)\nMessage1=b\n"
            "Enabled1=1\n");
  // Row 0 is disabled, and row 1's date in parentheses does not parse as a German date, so nothing
  // is coming.
  TaskSession session(Ini(), true, nullptr);
  bool handedOn = false;
  session.OnNextDueMoment = [&](LocalMoment) { handedOn = true; };
  session.Load(kNow);
  EXPECT_EQ(session.NextStep(), TStartUpStep::SaveAndEnd);
  session.Save();
  // With no due moment ahead, Save never calls OnNextDueMoment.
  EXPECT_FALSE(handedOn);
}

}  // namespace
