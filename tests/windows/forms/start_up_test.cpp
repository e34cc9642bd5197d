/*
 * Each test writes a tasks file with GivenFile, starts the program through ProgramFixture with
 * Start, optionally passing a run-mode argument, and then checks four things: which windows show,
 * whether the program ended, how many beeps were counted and which message boxes were recorded.
 * FileNow then shows what ended up on disk. The fixture's clock stands at 16.12.2026 10:00, so
 * rows dated up to that moment are due and later ones are not. A save puts a [Settings] section
 * ahead of the tasks. SetClockForTesting swaps the clock so that timer ticks can be driven by
 * hand.
 */
#include "core/store/task_store.h"
#include "support/date_settings_samples.h"
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <unistd.h>

namespace {

using StartUp = ProgramFixture;

// The only row is dated after 16.12.2026, so it is never due at start.
const std::string kOneFutureRow = TasksFile({{"24.12.2026", "Geschenke kaufen", true}});
// Rows 0 and 2 (1.12 and today, 16.12) are due and the middle row is not, so an unticking of due
// rows shows up as false, true, false.
const std::string kTwoDueRows =
    TasksFile({{"1.12.2026", "Miete überweisen", true}, {"24.12.2026", "later", true}, {"16.12.2026", "heute", true}});

// With rows due, the reminder window shows and beeps once in either mode. With nothing due, a
// check-only argument ends the program. The check-only match ignores case and finds the word
// anywhere in the argument, as "-CheckOnly" and "abcCHECKONLYxyz" show.
TEST_F(StartUp, OutcomeByDueRowsAndRunMode) {
  const struct {
    const std::string* file;
    const char* argument;
    bool reminders, mainWindow, ended;
  } cases[] = {
      {&kTwoDueRows, nullptr, true, false, false},
      {&kTwoDueRows, "/checkonly", true, false, false},
      {&kOneFutureRow, nullptr, false, true, false},
      {&kOneFutureRow, "-CheckOnly", false, false, true},
      {&kOneFutureRow, "abcCHECKONLYxyz", false, false, true},
  };
  // FBeeps is reset here and the forms are destroyed at the end of each pass, so each case starts
  // from nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument ? c.argument : "(no argument)");
    GivenFile(*c.file);
    FBeeps = 0;
    Start(c.argument);
    EXPECT_EQ(Ended(), c.ended);
    EXPECT_EQ(FBeeps, c.reminders ? 1 : 0);
    // An ended run leaves Form1 null, so the window checks are made only for runs that keep going.
    if (c.ended) {
      EXPECT_EQ(Form1, nullptr) << "the check at login with nothing due makes no window";
    } else {
      EXPECT_EQ(Form2->isVisible(), c.reminders);
      EXPECT_EQ(Form1->isVisible(), c.mainWindow);
      EXPECT_FALSE(Form1->StartUp->isActive()) << "the start-up runs once";
    }
    // The given files have no settings section, so the save on exit puts AutoDeactivateTasks=0 in
    // front of the unchanged rows.
    if (c.ended)
      EXPECT_EQ(FileNow(), "[Settings]\nAutoDeactivateTasks=0\n" + *c.file) << "saved on the way out";
    else
      EXPECT_EQ(FileNow(), *c.file);
    EXPECT_TRUE(FBoxes.Boxes().empty());
    DestroyProgramForms();
  }
}

// The second argument is "normal", so the "/checkonly" that follows it never takes effect.
TEST_F(StartUp, OnlyTheFirstArgumentSelectsCheckOnly) {
  GivenFile(kOneFutureRow);
  std::string arg0 = FProgramName, arg1 = "normal", arg2 = "/checkonly";
  char* argv[] = {arg0.data(), arg1.data(), arg2.data()};
  StartWith(3, argv);
  EXPECT_FALSE(Session->CheckOnly());
  EXPECT_TRUE(Form1->isVisible());
}

// No GivenFile is called, so no file exists and the start writes the default one.
TEST_F(StartUp, FirstStartCreatesTheDefaultFileAndShowsTheWelcomeRow) {
  Start();
  EXPECT_EQ(FileNow(), "[Tasks]\nDate0=1.11.98\nMessage0=Welcome to Nudgel 2.0!\nEnabled0=1\nTaskCount=1\n");
  ASSERT_EQ(Form1->LView->Count(), 1);
  EXPECT_EQ(Form1->LView->Item(0).Caption, "1.11.98");
  EXPECT_EQ(Form1->LView->Item(0).SubItem, "Welcome to Nudgel 2.0!");
  EXPECT_TRUE(Form1->LView->Item(0).Checked);
  EXPECT_TRUE(Form1->isVisible()) << "1.11.98 is 1 November 2098, not due";
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [1 Task(s)]");
  EXPECT_EQ(Form1->DTPicker->Date(), kNow.Date);
  // The clock text shows the fixture's fixed time.
  EXPECT_EQ(Form1->TimeText->text(), "16.12.2026 10:00:00");
  EXPECT_EQ(Session->IniFileName(), FIni);
}

// Under US settings "1.11.98" cannot be read as a date, and it is treated as not due without a
// box.
TEST_F(StartUp, WelcomeRowInUsSettingsIsNotDueEither) {
  SetCurrentDateSettings(USDateSettings());
  Start();
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(FBoxes.Boxes().empty()) << "an unparsable date is silently not due";
}

// Traced at 10:00 on 16.12.2026: 1.12 is due; the empty date and the bracketed "(1.1.2020)" are
// not listed; 9:30 today is due while 11:30 is not; the unticked 2.12 is skipped; 3.12 is listed
// even with an empty message.
TEST_F(StartUp, RemindersListDueRowsInOrderUnderOneBeep) {
  GivenFile(TasksFile({{"1.12.2026", "Miete überweisen", true},
                       {"", "no date", true},
                       {"(1.1.2020)", "parked", true},
                       {"16.12.2026 9:30", "Termin", true},
                       {"16.12.2026 11:30", "noch nicht", true},
                       {"2.12.2026", "erledigt", false},
                       {"3.12.2026", "", true}}));
  Start();
  EXPECT_EQ(ReminderLines(), (QStringList{QString::fromUtf8("1.12.2026 - Miete überweisen"), "16.12.2026 9:30 - Termin",
                                          "3.12.2026 - "}));
  EXPECT_EQ(FBeeps, 1);
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true, true, true, false, true})) << "auto-deactivate is off";
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [7 Task(s)]");
}

// In check-only mode with rows due the program stays up under the reminder window. Auto-deactivate
// unticks only the reminded rows 0 and 2.
TEST_F(StartUp, AutoDeactivateUnticksEveryRemindedRowAndTheCloseStoresIt) {
  GivenFile(kTwoDueRows + "[Settings]\nAutoDeactivateTasks=1\n");
  Start("CHECKONLY");
  EXPECT_TRUE(Form1->AutoDeact->isChecked());
  EXPECT_TRUE(Form2->AutoDeact->isChecked()) << "the reminder window's box follows";
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
  // Closing the reminder window ends the program and writes the unticked rows along with the
  // setting.
  Form2->btnCloseClick();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(FileNow(), "[Settings]\nAutoDeactivateTasks=1\n" + TasksFile({{"1.12.2026", "Miete überweisen", false},
                                                                          {"24.12.2026", "later", true},
                                                                          {"16.12.2026", "heute", false}}));
}

// Row 0 has no Enabled0 and the file has no TaskCount. One box reports the damage, yet the row and
// the setting still load.
TEST_F(StartUp, DamagedFileIsReportedAndTheStartGoesOn) {
  GivenFile("[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nDate0=1.1.2030\nMessage0=gerettet\n");
  Start();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(Form1->LView->Count(), 1);
  EXPECT_EQ(Form1->LView->Item(0).SubItem, "gerettet");
  EXPECT_TRUE(Form1->AutoDeact->isChecked()) << "the setting survives";
  EXPECT_TRUE(Form1->isVisible());
}

// A directory at the file's path makes creating the default file fail.
TEST_F(StartUp, FailedDefaultFileStopsTheStartButShowsTheMainWindow) {
  ASSERT_TRUE(MakeDirectory(FIni));  // a directory where the file would go
  Start("CHECKONLY");
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Caption, "Nudgel");
  EXPECT_EQ(FBoxes.Boxes()[0].Text, FromUtf8("Unable to read " + FIni + "."));
  EXPECT_EQ(FBoxes.Boxes()[0].Kind, TMsgDlgType::mtError);
  EXPECT_TRUE(Form1->isVisible()) << "never left running unseen";
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Form1->Caption(), "Nudgel 2") << "the sequence stopped before the caption update";
  EXPECT_TRUE(Form1->Close()) << "nothing was loaded, so nothing is saved over the file";
  EXPECT_TRUE(Ended());
  rmdir(FIni.c_str());
}

// Check-only with nothing due would save on the way out. The write fails, so the error box and the
// main window replace the ending.
TEST_F(StartUp, ReadOnlyFileInCheckOnlyShowsTheErrorAndTheMainWindow) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  GivenFile(kOneFutureRow);
  SetMode(FIni, 0400);
  Start("CHECKONLY");
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(Form1->isVisible()) << "never left running unseen";
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, FromUtf8("Unable to write to " + FIni + "."));
  EXPECT_EQ(FileNow(), kOneFutureRow);
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [1 Task(s)]");
  SetMode(FIni, 0600);
}

// The file turns into a directory after loading, so the close fails while reading and the program
// stays running. Once the directory is removed, the next close writes the change.
TEST_F(StartUp, FailedSaveOnCloseKeepsTheProgramRunning) {
  GivenFile(kOneFutureRow);
  Start();
  Form1->LView->SetChecked(0, false);
  ASSERT_TRUE(RemoveFile(FIni));
  ASSERT_TRUE(MakeDirectory(FIni));
  Form1->close();  // the title-bar close button
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(Form1->isVisible());
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, FromUtf8("Unable to read " + FIni + "."))
      << "what the file holds now is read first";
  rmdir(FIni.c_str());
  Form1->btnClose->click();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(FileNow(),
            "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=1\nDate0=24.12.2026\nMessage0=Geschenke "
            "kaufen\nEnabled0=0\n");
}

// The unknown setting "Own=kept" is kept in place, and AutoDeactivateTasks is added after it.
TEST_F(StartUp, ClosingSavesTicksAndSettingAsTheyAreNow) {
  GivenFile(TasksFile({{"1.1.2030", "a", true}, {"2.1.2030", "b", false}}, "Own=kept"));
  Start();
  Form1->LView->SetChecked(0, false);
  Form1->LView->SetChecked(1, true);
  Form1->AutoDeact->setChecked(true);
  Form1->btnClose->click();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(FileNow(), "[Settings]\nOwn=kept\nAutoDeactivateTasks=1\n" +
                           TasksFile({{"1.1.2030", "a", false}, {"2.1.2030", "b", true}}));
}

TEST_F(StartUp, ClockShowsDateAndTime) {
  GivenFile(kOneFutureRow);
  Start();
  // Exactly midnight shows only the date; one second later the time shows too.
  SetClockForTesting([] { return TDateTime{MakeDate(2026, 12, 17), MakeTime(0, 0)}; });
  Form1->Timer1Timer();
  EXPECT_EQ(Form1->TimeText->text(), "17.12.2026") << "midnight has no time";
  SetClockForTesting([] { return TDateTime{MakeDate(2026, 12, 17), MakeTime(0, 0, 1)}; });
  Form1->Timer1Timer();
  EXPECT_EQ(Form1->TimeText->text(), "17.12.2026 00:00:01");
  EXPECT_TRUE(Form1->Timer1->isActive());
  EXPECT_EQ(Form1->Timer1->interval(), 1000);
}

// The row dated 17.12 is not due at the start. Moving the clock to 18.12 and ticking the timer
// still shows no reminder.
TEST_F(StartUp, RemindersAreNotEvaluatedAgainLater) {
  GivenFile(TasksFile({{"17.12.2026", "morgen", true}}));
  Start();
  SetClockForTesting([] { return TDateTime{MakeDate(2026, 12, 18), MakeTime(8, 0)}; });
  Form1->Timer1Timer();
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_EQ(Form2->MsgLB->count(), 0);
}

}  // namespace
