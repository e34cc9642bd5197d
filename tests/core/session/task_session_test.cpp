#include "core/session/task_session.h"
#include "core/dates/clock.h"
#include "core/os/instance/single_instance.h"
#include "support/date_settings_samples.h"
#include "support/moments.h"
#include "support/stored_rows.h"
#include "support/temp_dir.h"

#include "core/session/notice_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

namespace {

const RealMoment kNow = RealAt("2026-12-16 10:00");
const Task kMine{"24.12.2026", "meins", true};

// What a listener was told, a line each.
class Recorder final : public TaskSessionListener {
 public:
  std::vector<std::string> Told;
  std::vector<RealMoment> NextDue;
  int NothingDue = 0;  // saves after which no task comes due

  void TaskAdded(TaskId task, std::size_t row) override { Say("added", task, row); }
  void TaskRemoved(TaskId task, std::size_t row) override { Say("removed", task, row); }
  void TaskChanged(TaskId task) override { Say("changed", task); }
  void TasksReplaced() override { Told.push_back("replaced"); }
  void SettingsChanged() override { Told.push_back("setting"); }
  void SavedWithNextDueMoment(const std::optional<RealMoment>& next) override {
    if (next)
      NextDue.push_back(*next);
    else
      ++NothingDue;
  }

 private:
  void Say(const char* what, TaskId task, std::optional<std::size_t> row = {}) {
    Told.push_back(std::string(what) + " " + std::to_string(task) + (row ? " at " + std::to_string(*row) : ""));
  }
};

// The session alone, as the check at login and the windows use it, on a
// file another program changes meanwhile.
class Session : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentDateSettings(GermanDateSettings()); }
  std::string Ini() const { return FDir.Path("nudgel.Ini"); }
  TempDir FDir;
};

const std::string kTwo =
    "[Tasks]\nTaskCount=2\nDate0=1.1.2030\nMessage0=a\nEnabled0=1\nDate1=2.1.2030\nMessage1=b\n"
    "Enabled1=1\n";

TEST_F(Session, AnEditorsSaveMeanwhileIsKeptAndOurTaskGoesIn) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.AddTask(kMine);
  // An editor changes the second task, adds one and a section of its own.
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=3\nDate0=1.1.2030\nMessage0=a\nEnabled0=1\nDate1=2.1.2030\nMessage1=b, "
            "geändert\nEnabled1=1\nDate2=3.1.2030\nMessage2=c\nEnabled2=1\n[Editor]\nzuletzt=heute\n");
  session.Save();
  EXPECT_EQ(StoredRowsOf(Ini()), (std::vector<TaskRow>{{"2.1.2030", "b, geändert", true},
                                                       {"3.1.2030", "c", true},
                                                       {"24.12.2026", "meins", true},
                                                       {"1.1.2030", "a", true}}));
  EXPECT_NE(ReadFile(Ini()).find("[Editor]\nzuletzt=heute\n"), std::string::npos) << ReadFile(Ini());
  EXPECT_EQ(session.Tasks().size(), 4u) << "the session holds what it wrote";
}

// A second save in the same run merges against what the first one wrote,
// not against the file as first read: a task another program deleted in
// between stays deleted.
TEST_F(Session, ASecondSaveMergesAgainstWhatTheFirstWrote) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.AddTask(kMine);
  session.Save();
  // An editor deletes our task again, and the program saves once more.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a stamp of its own
  WriteFile(Ini(), "[Settings]\nAutoDeactivateTasks=0\n" + kTwo);
  session.Save();
  EXPECT_EQ(StoredRowsOf(Ini()), (std::vector<TaskRow>{{"1.1.2030", "a", true}, {"2.1.2030", "b", true}}))
      << ReadFile(Ini());
}

TEST_F(Session, WithoutChangesOfItsOwnAnotherProgramsFileStaysAsItIs) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  const std::string theirs = "[Tasks]\nTaskCount=1\nDate0=9.9.2030\nMessage0=nur das\nEnabled0=1\n";
  WriteFile(Ini(), theirs);
  session.Save();
  EXPECT_EQ(ReadFile(Ini()), theirs);
}

TEST_F(Session, AStartThatCouldNotReadTheFileAddsToItAndErasesNothing) {
  ASSERT_EQ(mkdir(Ini().c_str(), 0777), 0);  // no file to read
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  ASSERT_TRUE(session.Error());
  EXPECT_FALSE(session.HasRead());
  session.AddTask(kMine);
  ASSERT_EQ(rmdir(Ini().c_str()), 0);
  WriteFile(Ini(), kTwo);  // readable by the close
  session.Save();
  EXPECT_EQ(StoredRowsOf(Ini()),
            (std::vector<TaskRow>{{"1.1.2030", "a", true}, {"2.1.2030", "b", true}, {"24.12.2026", "meins", true}}));
}

TEST_F(Session, AFileStillUnreadableAtTheCloseIsAFailedReadAndStaysAsItIs) {
  ASSERT_EQ(mkdir(Ini().c_str(), 0777), 0);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.AddTask(kMine);
  EXPECT_THROW(session.Save(), EIniFileError);
  EXPECT_TRUE(std::filesystem::is_directory(Ini()));
  rmdir(Ini().c_str());
}

TEST_F(Session, UnchangedFileTakesTheListAsItStands) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.DeleteTask(session.Tasks()[0].Id);
  session.SetSetting(&TaskSettings::AutoDeactivateTasks, true);
  session.Save();
  EXPECT_EQ(ReadFile(Ini()),
            "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=1\nDate0=2.1.2030\nMessage0=b\nEnabled0=1\n");
}

TEST_F(Session, AFileRemovedMeanwhileIsWrittenAnewWithWhatItHeld) {
  WriteFile(Ini(), "; Notizen\n[Eigenes]\nschluessel=wert\n" + kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.DeleteTask(session.Tasks()[1].Id);
  ASSERT_EQ(unlink(Ini().c_str()), 0);
  session.Save();
  EXPECT_EQ(ReadFile(Ini()),
            "; Notizen\n[Eigenes]\nschluessel=wert\n[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=1\n"
            "Date0=1.1.2030\nMessage0=a\nEnabled0=1\n");
}

// A save that cannot be written keeps this program's changes in a recovery
// file; the next start puts them into what the file holds then, and says so.
TEST_F(Session, AFailedSaveKeepsTheChangesAndTheNextStartTakesThemIn) {
  WriteFile(Ini(), kTwo);
  const std::string recovery = Ini() + ".recovery";
  {
    TaskSession session(Ini(), false, nullptr);
    session.Load(kNow);
    session.DeleteTask(session.Tasks()[0].Id);
    session.AddTask(kMine);
    session.SetSetting(&TaskSettings::AutoDeactivateTasks, true);
    ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);  // for root too: no one may write it
    try {
      session.Save();
      ADD_FAILURE() << "the save went through";
    } catch (const EIniFileError& error) {
      EXPECT_TRUE(error.Reason.ends_with(". Die Änderungen sind in " + recovery +
                                         " gesichert; der nächste Start übernimmt sie."))
          << error.Reason;
    }
    EXPECT_EQ(ReadFile(Ini()), kTwo);
    EXPECT_TRUE(Exists(recovery));
  }
  // Meanwhile another program added a task and took b away.
  ASSERT_EQ(::chmod(Ini().c_str(), 0644), 0);
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=2\nDate0=1.1.2030\nMessage0=a\nEnabled0=1\nDate1=5.1.2030\nMessage1=e\nEnabled1=1\n");
  TakeNotices();
  TaskSession next(Ini(), false, nullptr);
  next.Load(kNow);
  const std::vector<TNotice> notices = TakeNotices();
  EXPECT_EQ(notices, (std::vector<TNotice>{{TNotice::TKind::RecoveredChangesTakenIn, recovery, Ini(), {}}}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(NoticeText(notices[0]), "Änderungen, die beim letzten Mal nicht in " + Ini() +
                                        " gespeichert werden konnten, wurden aus " + recovery + " übernommen.");
  // The added task back in the row it stood in, a taken away, the other program's task kept.
  EXPECT_EQ(RowsOf(next.Tasks()), (std::vector<TaskRow>{{"24.12.2026", "meins", true}, {"5.1.2030", "e", true}}));
  EXPECT_TRUE(next.Settings().AutoDeactivateTasks);
  next.Save();
  EXPECT_EQ(StoredRowsOf(Ini()), RowsOf(next.Tasks()));
  EXPECT_FALSE(Exists(recovery)) << "its changes are in the file now";
}

// What the program makes beside the user's file, or in its place, is no
// more open than the file was: a recovery file, and the file made anew
// after another program deleted it.
TEST_F(Session, ItsFilesKeepTheFilesPrivacy) {
  const mode_t before = ::umask(022);
  const auto modeOf = [](const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  };
  for (const mode_t mode : {0600, 0640}) {
    SCOPED_TRACE(mode);
    WriteFile(Ini(), kTwo);
    ASSERT_EQ(::chmod(Ini().c_str(), mode), 0);
    {
      TaskSession session(Ini(), false, nullptr);
      session.Load(kNow);
      session.AddTask(kMine);
      ASSERT_EQ(::chmod(Ini().c_str(), 0400), 0);
      EXPECT_THROW(session.Save(), EIniFileError);
      EXPECT_EQ(modeOf(Ini() + ".recovery"), mode) << "the recovery file";
      ASSERT_EQ(::unlink(Ini().c_str()), 0);
      session.Save();
      EXPECT_EQ(modeOf(Ini()), mode) << "the file made anew";
    }
    EXPECT_FALSE(Exists(Ini() + ".recovery"));
    TakeNotices();
  }
  ::umask(before);
}

TEST_F(Session, ChangesTheFileHoldsAlreadyAreNotMadeTwice) {
  WriteFile(Ini(), kTwo);
  {
    TaskSession session(Ini(), false, nullptr);
    session.Load(kNow);
    session.AddTask(kMine);
    ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);
    EXPECT_THROW(session.Save(), EIniFileError);
  }
  // The task went in by other means (the user typed it again elsewhere).
  ASSERT_EQ(::chmod(Ini().c_str(), 0644), 0);
  const std::string withMine =
      "[Tasks]\nTaskCount=3\nDate0=24.12.2026\nMessage0=meins\nEnabled0=1\nDate1=1.1.2030\n"
      "Message1=a\nEnabled1=1\nDate2=2.1.2030\nMessage2=b\nEnabled2=1\n";
  WriteFile(Ini(), withMine);
  TaskSession next(Ini(), false, nullptr);
  next.Load(kNow);
  EXPECT_EQ(next.Tasks().size(), 3u);
  next.Save();
  EXPECT_EQ(ReadFile(Ini()), "[Settings]\nAutoDeactivateTasks=0\n" + withMine) << "the task once, where it was";
  TakeNotices();
}

TEST_F(Session, WhereOthersMayWriteTheDirectoryTheChangesWaitInTheStateDirectory) {
  TempDir state;
  ::setenv("XDG_STATE_HOME", state.Path("").c_str(), 1);
  ASSERT_EQ(::chmod(FDir.Path("").c_str(), 01777), 0);
  WriteFile(Ini(), kTwo);
  {
    TaskSession session(Ini(), false, nullptr);
    session.Load(kNow);
    session.AddTask(kMine);
    ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);
    EXPECT_THROW(session.Save(), EIniFileError);
    EXPECT_EQ(session.KeptChangesText().find("Die Änderungen sind in " + state.Path("nudgel/recovery-")), 0u)
        << session.KeptChangesText();
  }
  EXPECT_FALSE(Exists(Ini() + ".recovery"));
  ASSERT_EQ(::chmod(Ini().c_str(), 0644), 0);
  TaskSession next(Ini(), false, nullptr);
  next.Load(kNow);
  EXPECT_EQ(next.Tasks().size(), 3u);
  next.Save();
  EXPECT_EQ(StoredRowsOf(Ini()).size(), 3u);
  EXPECT_TRUE(Entries(state.Path("nudgel")).empty());
  ::chmod(FDir.Path("").c_str(), 0700);
  ::unsetenv("XDG_STATE_HOME");
  TakeNotices();
}

TEST_F(Session, ARecoveryFileOfAnotherUserIsSetAsideAndNotTakenIn) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root";
  WriteFile(Ini(), kTwo);
  const std::string recovery = Ini() + ".recovery";
  WriteFile(recovery, "[Added]\nTaskCount=1\nDate0=1.1.2031\nMessage0=untergeschoben\nEnabled0=1\n");
  ASSERT_EQ(::chown(recovery.c_str(), 65534, 65534), 0);
  TakeNotices();
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  EXPECT_EQ(session.Tasks().size(), 2u);
  EXPECT_FALSE(Exists(recovery));
  EXPECT_TRUE(Exists(recovery + ".not-own"));
  const std::vector<TNotice> notices = TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], (TNotice{TNotice::TKind::ForeignRecoveryFile, recovery, {}, recovery + ".not-own"}));
  EXPECT_EQ(NoticeText(notices[0]), "Die Datei " + recovery +
                                        " ist keine Wiederherstellungsdatei dieses Benutzers; sie wurde nicht "
                                        "übernommen und heißt jetzt " +
                                        recovery + ".not-own.");
}

// Against a file that another program changes on and on, the save tries
// for a while; written or kept, the change is in the file once the next
// start has saved, and only once.
TEST_F(Session, AgainstAFileThatKeepsChangingNothingIsLostOrDoubled) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.AddTask(kMine);
  std::atomic<bool> stop = false;
  // It appends a line at a time, as a log does: what it wrote before stays,
  // ours too once it is in.
  std::thread rewriter([&] {
    for (int n = 0; !stop; ++n) {
      const int fd = ::open(Ini().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      const std::string line = "; " + std::to_string(n) + "\n";
      if (fd >= 0 && ::write(fd, line.data(), line.size()) < 0) ADD_FAILURE() << "the append failed";
      if (fd >= 0) ::close(fd);
    }
  });
  bool saved = true;
  try {
    session.Save();
  } catch (const EIniFileError&) {
    saved = false;
  }
  stop = true;
  rewriter.join();
  EXPECT_TRUE(saved || !session.KeptChangesText().empty());
  TaskSession next(Ini(), false, nullptr);
  next.Load(kNow);
  next.Save();
  const std::vector<TaskRow> rows = StoredRowsOf(Ini());
  EXPECT_EQ(std::count(rows.begin(), rows.end(), TaskRow{"24.12.2026", "meins", true}), 1)
      << (saved ? "saved" : "kept");
  EXPECT_EQ(rows.size(), 3u);
  TakeNotices();
}

// A save tries for a few seconds, not a few times: a burst of changes by
// another program that is over within half a second is outlasted, and the
// task is written, not kept for later.
TEST_F(Session, ABurstOfChangesMeanwhileIsOutlasted) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.AddTask(kMine);
  std::thread appender([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
      const int fd = ::open(Ini().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      const std::string line = "; " + std::to_string(n) + "\n";
      if (fd >= 0 && ::write(fd, line.data(), line.size()) < 0) ADD_FAILURE() << "the append failed";
      if (fd >= 0) ::close(fd);
    }
  });
  EXPECT_NO_THROW(session.Save());
  appender.join();
  EXPECT_EQ(session.KeptChangesText(), "");
  const std::vector<TaskRow> rows = StoredRowsOf(Ini());
  EXPECT_EQ(std::count(rows.begin(), rows.end(), TaskRow{"24.12.2026", "meins", true}), 1);
}

// After another program's save the merge keeps each value's bytes: the
// umlauts in UTF-8, the stray byte of another value as it was.
TEST_F(Session, AMergeKeepsEachValuesCharacterSet) {
  const std::string utf8 =
      "Message0=Gr\xC3\xBC\xC3\x9F"
      "e aus M\xC3\xBCnchen\n";
  const std::string stray = "Message1=x\xFF\n";
  const std::string file =
      "[Tasks]\nTaskCount=2\nDate0=1.1.2030\n" + utf8 + "Enabled0=1\nDate1=2.1.2030\n" + stray + "Enabled1=1\n";
  WriteFile(Ini(), file);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  session.SetEnabled(session.Tasks()[1].Id, false);
  WriteFile(Ini(), file + "[Editor]\nzuletzt=heute\n");  // another program's save
  session.Save();
  const std::string now = ReadFile(Ini());
  EXPECT_NE(now.find(utf8 + "Enabled0=1\n"), std::string::npos) << now;
  EXPECT_NE(now.find(stray + "Enabled1=0\n"), std::string::npos) << now;
  EXPECT_EQ(StoredRowsOf(Ini())[0].Message, "Grüße aus München");
}

}  // namespace

namespace {

// What the session knows of the next due moment, and what every save hands
// on to be armed.
TEST_F(Session, TheNextDueMomentFollowsTheTasksThePutOffAndEverySaveHandsItOn) {
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=3\nDate0=16.12.2026\nMessage0=heute\nEnabled0=1\nDate1=16.12.2026 18:00\n"
            "Message1=abends\nEnabled1=1\nDate2=17.12.2026 8:00\nMessage2=morgen\nEnabled2=1\n");
  TaskSession session(Ini(), false, nullptr, [] { return kNow; });
  Recorder arming;
  session.Listen(arming);
  session.Load(kNow);
  ASSERT_EQ(session.TakeReminders().size(), 1u);
  EXPECT_EQ(session.NextDueMoment(), RealAt("2026-12-16 18:00"));
  session.AddTask({"16.12.2026 12:00", "mittags", true});
  EXPECT_EQ(session.NextDueMoment(), RealAt("2026-12-16 12:00")) << "a task added comes first";
  session.PutOffListed(TPutOff::In10Minutes, kNow);
  EXPECT_EQ(session.NextDueMoment(), RealAt("2026-12-16 10:10"));
  EXPECT_TRUE(session.Listed().empty());
  session.Save();
  EXPECT_EQ(arming.NextDue, std::vector<RealMoment>{RealAt("2026-12-16 10:10")});
  EXPECT_NE(ReadFile(Ini()).find("Date1=16.12.2026\nMessage1=heute\nEnabled1=1\nSnooze1=2026-12-16 10:10:00\n"),
            std::string::npos)
      << ReadFile(Ini());
  const std::vector<Reminder> again = session.CheckAgain(RealAt("2026-12-16 10:10:01"));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Line, "16.12.2026 - heute");
  EXPECT_EQ(session.NextDueMoment(), RealAt("2026-12-16 12:00"));
}

TEST_F(Session, ASaveWithNothingComingHandsNothingOn) {
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=2\nDate0=16.12.2026\nMessage0=a\nEnabled0=0\nDate1=(17.12.2026)\nMessage1=b\n"
            "Enabled1=1\n");
  TaskSession session(Ini(), true, nullptr);
  Recorder arming;
  session.Listen(arming);
  session.Load(kNow);
  EXPECT_EQ(session.NextStep(), TStartUpStep::SaveAndEnd);
  session.Save();
  EXPECT_TRUE(arming.NextDue.empty());
  EXPECT_EQ(arming.NothingDue, 1) << "so that the timer armed before goes";
}

}  // namespace

namespace {

// Every change, by whoever made it, is told to every listener, once each,
// after it is made; one that stopped listening is told nothing more.
TEST_F(Session, EveryListenerIsToldEachChangeOnce) {
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=3\nDate0=1.1.2030\nMessage0=a\nEnabled0=1\nDate1=2.1.2030\nMessage1=b\nEnabled1=1\n"
            "Date2=16.12.2026\nMessage2=heute\nEnabled2=1\n");
  TaskSession session(Ini(), false, nullptr, [] { return kNow; });
  Recorder first, second, leaving;
  for (Recorder* listener : {&first, &second, &leaving, &first}) session.Listen(*listener);  // twice is once
  session.Load(kNow);
  const TaskId a = session.Tasks()[0].Id, b = session.Tasks()[1].Id, due = session.Tasks()[2].Id;
  ASSERT_EQ(session.TakeReminders().size(), 1u);
  const TaskId mine = session.AddTask(kMine);
  EXPECT_EQ(session.Tasks()[0].Id, mine) << "the new task at the top";
  session.SetEnabled(a, false);
  session.SetEnabled(a, false);  // no change, nothing to tell
  session.StopListening(leaving);
  session.DeleteTask(b);
  session.DeleteTask(b);  // gone already
  session.SetMessage(mine, "meins, anders");
  session.EditTask(a, {MakeDate(2027, 1, 2), "a, neu", true});
  session.SetSetting(&TaskSettings::AutoDeactivateTasks, true);
  session.SetSetting(&TaskSettings::AutoDeactivateTasks, true);
  session.PutOffListed(TPutOff::In1Hour, kNow);
  const auto id = [](TaskId task) { return std::to_string(task); };
  const std::vector<std::string> before = {"replaced", "added " + id(mine) + " at 0", "changed " + id(a)};
  std::vector<std::string> all = before;
  for (const std::string& line : {"removed " + id(b) + " at 2", "changed " + id(mine), "changed " + id(a),
                                  std::string("setting"), "changed " + id(due)})
    all.push_back(line);
  EXPECT_EQ(first.Told, all);
  EXPECT_EQ(second.Told, all);
  EXPECT_EQ(leaving.Told, before);
  EXPECT_EQ(RowsOf(session.Tasks()),
            (std::vector<TaskRow>{
                {"24.12.2026", "meins, anders", true}, {"02.01.2027", "a, neu", true}, {"16.12.2026", "heute", true}}));
  EXPECT_EQ(session.RowOf(mine), 0u);
  EXPECT_EQ(session.RowOf(a), 1u);
  EXPECT_EQ(session.RowOf(due), 2u);
  EXPECT_EQ(session.RowOf(b), std::nullopt) << "deleted";
  EXPECT_EQ(session.FindTask(b), nullptr);
  session.Save();
  EXPECT_EQ(first.NextDue, std::vector<RealMoment>{RealAt("2026-12-16 11:00")});
  EXPECT_EQ(second.NextDue, first.NextDue);
  EXPECT_TRUE(leaving.NextDue.empty());
}

// A save that takes in another program's tasks tells of the new list once;
// the listeners find every task by who it is, ours with the ids they had.
TEST_F(Session, ASaveThatTakesInAnotherProgramsTasksTellsOfThemOnce) {
  WriteFile(Ini(), kTwo);
  TaskSession session(Ini(), false, nullptr);
  Recorder listener;
  session.Load(kNow);
  session.Listen(listener);
  const TaskId mine = session.AddTask(kMine), b = session.Tasks()[2].Id;
  WriteFile(Ini(),
            "[Tasks]\nTaskCount=2\nDate0=3.1.2030\nMessage0=c\nEnabled0=1\nDate1=2.1.2030\nMessage1=b\n"
            "Enabled1=1\n");
  session.Save();
  EXPECT_EQ(listener.Told, (std::vector<std::string>{"added " + std::to_string(mine) + " at 0", "replaced"}));
  EXPECT_EQ(RowsOf(session.Tasks()),
            (std::vector<TaskRow>{{"3.1.2030", "c", true}, {"24.12.2026", "meins", true}, {"2.1.2030", "b", true}}));
  EXPECT_EQ(session.RowOf(mine), 1u);
  EXPECT_EQ(session.RowOf(b), 2u);
  ASSERT_NE(session.FindTask(mine), nullptr);
  EXPECT_EQ(session.FindTask(mine)->Message, "meins");
}

}  // namespace

namespace {

// A put-off is read once, as a moment; the one nobody changed goes back to
// the file byte for byte (even one that is no moment), the one set anew as
// the text of its moment.
TEST_F(Session, APutOffNobodyChangedIsWrittenBackAsItWasOneSetAnewAsItsMoment) {
  const std::string tasks =
      "[Tasks]\nTaskCount=3\nDate0=16.12.2026\nMessage0=später\nEnabled0=1\nSnooze0=2026-12-16 11:00\n"
      "Date1=16.12.2026\nMessage1=heute\nEnabled1=1\nDate2=16.12.2026\nMessage2=aus\nEnabled2=0\n"
      "Snooze2=morgen früh\n";
  WriteFile(Ini(), tasks);
  TaskSession session(Ini(), false, nullptr);
  session.Load(kNow);
  EXPECT_EQ(session.Tasks().PutOffUntil(0), RealAt("2026-12-16 11:00"));
  EXPECT_EQ(session.Tasks().PutOffUntil(2), std::nullopt) << "no moment, nothing put off";
  ASSERT_EQ(session.TakeReminders().size(), 1u) << "the put-off task is not due yet";
  session.Save();
  EXPECT_EQ(ReadFile(Ini()), "[Settings]\nAutoDeactivateTasks=0\n" + tasks) << "nothing changed, nothing new";
  session.PutOffListed(TPutOff::In10Minutes, kNow);
  session.Save();
  EXPECT_EQ(ReadFile(Ini()),
            "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=3\nDate0=16.12.2026\nMessage0=später\nEnabled0=1\n"
            "Snooze0=2026-12-16 11:00\nDate1=16.12.2026\nMessage1=heute\nEnabled1=1\nSnooze1=2026-12-16 10:10:00\n"
            "Date2=16.12.2026\nMessage2=aus\nEnabled2=0\nSnooze2=morgen früh\n");
  EXPECT_EQ(session.Tasks().PutOffUntil(1), RealAt("2026-12-16 10:10"));
}

}  // namespace
