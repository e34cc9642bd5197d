#include "support/moments.h"
#include "support/program_fixture.h"
#include "windows/kit/popup_menu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <poll.h>
#include <sys/stat.h>

namespace {

// "Später erinnern" on the reminder window: the tasks it lists are put off,
// by the keyboard as a user does it.
class RemindLater : public ProgramFixture {
 protected:
  void StartWith(const std::string& settings, const char* argument = nullptr) {
    GivenFile(TasksFile({{"1.12.2026", "eins", true}, {"24.12.2026", "später", true}, {"16.12.2026", "zwei", true}},
                        settings));
    Start(argument);
    ASSERT_TRUE(Form2->isVisible());
  }
  // Alt+S, as the user presses it in the reminder window once turned to it.
  // (A click into it first: a check's reminder takes no key before.)
  void OpenTheMenu() {
    Form2->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, QPoint(240, 100));
    QTest::keyClick(Form2->MsgLB, Qt::Key_S, Qt::AltModifier);
    // Qt's QTRY_ macros return quietly inside a gtest test: the wait is asserted.
    ASSERT_TRUE(QTest::qWaitFor([] { return Form2->pmRemindLater->isVisible(); })) << "Alt+S opens the menu";
  }
  void Choose(Qt::Key key) {
    OpenTheMenu();
    if (HasFatalFailure()) return;
    QTest::keyClick(Form2->pmRemindLater, key);
  }
  void At(TTime time, int days = 0) {
    SetClockForTesting([=] {
      return TDateTime{std::chrono::sys_days(MakeDate(2026, 12, 16)) + std::chrono::days(days), time};
    });
  }
};

TEST_F(RemindLater, TheMenuOffersThreeChoicesTheFirstChosenAtOnce) {
  StartWith("");
  EXPECT_EQ(Form2->btnRemindLater->text(), "Alle &später erinnern") << "none selected: all of them";
  OpenTheMenu();
  QStringList captions;
  for (const QAction* item : Form2->pmRemindLater->actions()) captions << item->text();
  EXPECT_EQ(captions, (QStringList{"In &10 Minuten", "In 1 &Stunde", "&Morgen"}));
  EXPECT_EQ(Form2->pmRemindLater->activeAction(), Form2->miIn10Minutes);
  QTest::keyClick(Form2->pmRemindLater, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([] { return !Form2->pmRemindLater->isVisible(); }));
  EXPECT_TRUE(Form2->isVisible()) << "Esc closes the menu only";
  EXPECT_EQ(ReminderLines(), (QStringList{"1.12.2026 - eins", "16.12.2026 - zwei"}));
}

TEST_F(RemindLater, BeforeTheUserTurnsToTheChecksReminderAltSAndReturnDoNothing) {
  StartWith("", "CHECKONLY");
  const std::string before = FileNow();
  QApplication::setActiveWindow(Form2);
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_S, Qt::KeyboardModifiers(Qt::AltModifier)},
                                       std::pair{Qt::Key_Return, Qt::KeyboardModifiers()}}) {
    QTest::keyClick(Form2->windowHandle(), key, modifiers);
    // Alt+letter puts its button down at once, and clicks it a moment later.
    ASSERT_FALSE(Form2->btnRemindLater->isDown()) << key;
    ASSERT_FALSE(Form2->pmRemindLater->isVisible()) << key;
  }
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_FALSE(Ended());
  EXPECT_EQ(FileNow(), before);
}

TEST_F(RemindLater, ReturnPutsOffTenMinutesAndEndsTheCheckTicked) {
  StartWith("AutoDeactivateTasks=1", "CHECKONLY");
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
  Choose(Qt::Key_Return);
  EXPECT_TRUE(Ended()) << "in check-only mode it saves and ends, as Esc does";
  EXPECT_EQ(FileNow(),
            "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=3\n"
            "Date0=1.12.2026\nMessage0=eins\nEnabled0=1\nSnooze0=2026-12-16 10:10:00\n"
            "Date1=24.12.2026\nMessage1=später\nEnabled1=1\n"
            "Date2=16.12.2026\nMessage2=zwei\nEnabled2=1\nSnooze2=2026-12-16 10:10:00\n");
}

// A put-off in check-only mode whose save fails ends as a failed save at a
// close does: the box says why, and the main window holds the tasks.
TEST_F(RemindLater, AFailedSaveAfterAPutOffInCheckOnlyModeSaysSoAndShowsTheTasks) {
  StartWith("", "CHECKONLY");
  const std::string before = FileNow();
  ASSERT_EQ(::chmod(FIni.c_str(), 0444), 0);  // read-only: root leaves it as it is too
  Choose(Qt::Key_Return);
  ::chmod(FIni.c_str(), 0644);
  EXPECT_FALSE(Ended());
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.startsWith(QString::fromStdString("Unable to write to " + FIni)))
      << FBoxes.Boxes()[0].Text.toStdString();
  EXPECT_FALSE(Form2->isVisible()) << "no empty reminder window";
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_EQ(Form1->LView->Count(), 3);
  EXPECT_EQ(FileNow(), before);
}

TEST_F(RemindLater, TheArrowsAndTheUnderlinedLettersChoose) {
  const struct {
    std::vector<Qt::Key> keys;
    const char* until;
  } cases[] = {
      {{Qt::Key_Down, Qt::Key_Return}, "2026-12-16 11:00:00"},
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "2026-12-17 10:00:00"},
      {{Qt::Key_Up, Qt::Key_Return}, "2026-12-17 10:00:00"},
      {{Qt::Key_1}, "2026-12-16 10:10:00"},
      {{Qt::Key_S}, "2026-12-16 11:00:00"},
      {{Qt::Key_M}, "2026-12-17 10:00:00"},
  };
  for (const auto& c : cases) {
    StartWith("", "CHECKONLY");
    OpenTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    for (const Qt::Key key : c.keys) QTest::keyClick(Form2->pmRemindLater, key);
    EXPECT_TRUE(Ended());
    EXPECT_NE(FileNow().find(std::string("Snooze0=") + c.until + "\n"), std::string::npos) << c.until << FileNow();
  }
}

// Where a menu needs the press of a mouse (Wayland), Alt+S brings the
// choices as a dialog: Return takes the first, Down and Return the next, Esc
// none; a click on the button still opens the menu.
TEST_F(RemindLater, WhereAMenuNeedsAPointerAltSBringsTheChoicesAsADialog) {
  TPopupMenu::SetMenusNeedAPointerForTesting(true);
  const struct {
    std::vector<Qt::Key> keys;
    const char* until;  // nullptr: no put-off
  } cases[] = {
      {{Qt::Key_Return}, "2026-12-16 10:10:00"},
      {{Qt::Key_Tab, Qt::Key_Space}, "2026-12-16 11:00:00"},
      {{Qt::Key_Escape}, nullptr},
  };
  for (const auto& c : cases) {
    StartWith("", "CHECKONLY");
    const std::string before = FileNow();
    Form2->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, QPoint(240, 100));  // turned to it
    // The dialog waits for its answer in a loop of its own: answered from a
    // timer once it shows.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QDialog* dialog = Form2->pmRemindLater->ChoiceDialog();
      if (!dialog || !dialog->isVisible()) return;
      answer.stop();
      QApplication::setActiveWindow(dialog);
      EXPECT_EQ(dialog->windowTitle(), "Alle später erinnern") << "the button's words: both lines";
      QStringList captions;
      for (const QPushButton* choice : dialog->findChildren<QPushButton*>()) captions << choice->text();
      EXPECT_EQ(captions, (QStringList{"In &10 Minuten", "In 1 &Stunde", "&Morgen"}));
      EXPECT_FALSE(Form2->pmRemindLater->isVisible()) << "no popup";
      for (const Qt::Key key : c.keys) QTest::keyClick(dialog->focusWidget(), key);
    });
    answer.start();
    QTest::keyClick(Form2->MsgLB, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.isActive(); })) << "the dialog came";
    ASSERT_TRUE(QTest::qWaitFor([] { return Form2->pmRemindLater->ChoiceDialog() == nullptr; }));
    if (c.until) {
      EXPECT_TRUE(QTest::qWaitFor([this] { return Ended(); }));
      EXPECT_NE(FileNow().find(std::string("Snooze0=") + c.until + "\n"), std::string::npos) << FileNow();
    } else {
      EXPECT_FALSE(Ended());
      EXPECT_TRUE(Form2->isVisible());
      EXPECT_EQ(FileNow(), before);
    }
  }
  StartWith("", "CHECKONLY");
  QTest::mouseClick(Form2->btnRemindLater, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([] { return Form2->pmRemindLater->isVisible(); })) << "a click opens the menu";
  EXPECT_EQ(Form2->pmRemindLater->ChoiceDialog(), nullptr);
  Form2->pmRemindLater->close();
  TPopupMenu::SetMenusNeedAPointerForTesting(std::nullopt);
}

TEST_F(RemindLater, InNormalModeTheMainWindowIsShownAndThePutOffIsSavedAtOnce) {
  StartWith("");
  Choose(Qt::Key_Return);
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_FALSE(Ended());
  EXPECT_NE(FileNow().find("Snooze2=2026-12-16 10:10:00\n"), std::string::npos) << FileNow();
  ASSERT_EQ(FArmed.size(), 1u) << "the save armed the check at the put-off's end";
  EXPECT_EQ(FArmed[0].At, RealAt("2026-12-16 10:10:01"));
}

TEST_F(RemindLater, APutOffTaskRemindsAgainAtItsEndNotBefore) {
  StartWith("AutoDeactivateTasks=1");
  Choose(Qt::Key_Return);
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true})) << "the main window's list shows them ticked again";
  At(MakeTime(10, 9, 59));
  Form1->DueTimerTimer();
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_EQ(FBeeps, 1);
  At(MakeTime(10, 10, 1));
  Form1->DueTimerTimer();
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(ReminderLines(), (QStringList{"1.12.2026 - eins", "16.12.2026 - zwei"})) << "only the new reminders";
  EXPECT_EQ(FBeeps, 2);
  EXPECT_TRUE(Form1->isVisible()) << "the main window in use stays shown";
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false})) << "reminded now, auto-deactivate unticks them";
}

TEST_F(RemindLater, AStartBeforeTheEndListsNothingOneAfterItListsThemAgain) {
  StartWith("", "CHECKONLY");
  Choose(Qt::Key_Return);
  ASSERT_TRUE(Ended());
  At(MakeTime(10, 5));
  Start("CHECKONLY");
  EXPECT_TRUE(Ended()) << "nothing due: saved and ended unseen";
  At(MakeTime(10, 11));
  Start("CHECKONLY");
  ASSERT_FALSE(Ended());
  EXPECT_EQ(ReminderLines(), (QStringList{"1.12.2026 - eins", "16.12.2026 - zwei"}));
}

// A 20:15 appointment put off till tomorrow comes back at 20:15, not at midnight.
TEST_F(RemindLater, TomorrowIsTheSameTimeOfDayOnTheNextDay) {
  At(MakeTime(20, 15, 30));
  StartWith("", "CHECKONLY");
  Choose(Qt::Key_M);
  ASSERT_TRUE(Ended());
  EXPECT_NE(FileNow().find("Snooze0=2026-12-17 20:15:30\n"), std::string::npos) << FileNow();
  for (const TTime early : {MakeTime(0, 0, 1), MakeTime(20, 15, 30)}) {
    At(early, 1);
    Start("CHECKONLY");
    EXPECT_TRUE(Ended()) << "nothing due yet";
  }
  At(MakeTime(20, 15, 31), 1);
  Start("CHECKONLY");
  ASSERT_FALSE(Ended());
  EXPECT_EQ(ReminderLines(), (QStringList{"1.12.2026 - eins", "16.12.2026 - zwei"}));
}

// Lines answered (here by "Task bearbeiten...") do not come back with a
// later reminder, and its put-off leaves them and a task deleted meanwhile out.
TEST_F(RemindLater, ATaskDeletedMeanwhileAndAnsweredLinesAreLeftOut) {
  StartWith("");
  Form2->btnTaskEdit->click();
  Session->AddTask({"16.12.2026 9:00", "neu", true});  // added with a moment past: not reminded of
  At(MakeTime(10, 1));
  Form1->DueTimerTimer();
  Session->AddTask({"16.12.2026 10:02", "gleich", true});
  Session->AddTask({"16.12.2026 10:02", "auch", true});
  At(MakeTime(10, 3));
  Form1->DueTimerTimer();
  ASSERT_EQ(ReminderLines(), (QStringList{"16.12.2026 10:02 - auch", "16.12.2026 10:02 - gleich"}));
  Session->DeleteTask(Session->Tasks()[0].Id);
  Choose(Qt::Key_Return);
  EXPECT_FALSE(Form2->isVisible());
  Form1->btnClose->click();
  EXPECT_EQ(FileNow(),
            "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=5\n"
            "Date0=16.12.2026 10:02\nMessage0=gleich\nEnabled0=1\nSnooze0=2026-12-16 10:13:00\n"
            "Date1=16.12.2026 9:00\nMessage1=neu\nEnabled1=1\n"
            "Date2=1.12.2026\nMessage2=eins\nEnabled2=1\n"
            "Date3=24.12.2026\nMessage3=später\nEnabled3=1\n"
            "Date4=16.12.2026\nMessage4=zwei\nEnabled4=1\n");
}

TEST_F(RemindLater, EditingAPutOffTaskWithOkEndsThePutOffCancelKeepsIt) {
  const std::string putOff = TasksFile({{"16.12.2026", "verschoben", true}}) + "Snooze0=2026-12-16 11:00:00\n";
  for (const bool ok : {false, true}) {
    GivenFile(putOff);
    Start();
    ASSERT_TRUE(Form1->isVisible()) << "put off: nothing due";
    Form1->LView->SetSelected(0);
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [ok] { (ok ? fmEditTask->btnOK : fmEditTask->btnCancel)->click(); });
    user.start(0);
    Form1->btnEditTask->click();
    Form1->btnClose->click();
    ASSERT_TRUE(Ended());
    EXPECT_EQ(FileNow(),
              "[Settings]\nAutoDeactivateTasks=0\n" + (ok ? TasksFile({{"16.12.2026", "verschoben", true}}) : putOff));
  }
}

TEST_F(RemindLater, EveryCheckThatSavesArmsTheNextDueMomentAndOneWithNothingComingArmsNothing) {
  GivenFile(TasksFile({{"16.12.2026 13:47", "Termin", true}, {"17.12.2026", "morgen", true}}));
  Start("CHECKONLY");
  ASSERT_TRUE(Ended());
  ASSERT_EQ(FArmed.size(), 1u);
  EXPECT_EQ(FArmed[0].At, RealAt("2026-12-16 13:47:01"));
  EXPECT_EQ(FArmed[0].Command.back(), "CHECKONLY");
  FArmed.clear();
  GivenFile(TasksFile({{"1.1.2026", "vorbei", false}, {"(17.12.2026)", "nie", true}}));
  Start("CHECKONLY");
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(FArmed.empty());
}

// The main window's list says until when a task is put off, the edit dialog
// too; once the moment has come, neither says it any longer.
TEST_F(RemindLater, ThePutOffShowsInTheListAndInTheEditDialog) {
  StartWith("");
  Choose(Qt::Key_Return);
  const auto putOffColumn = [] {
    QStringList shown;
    for (int row = 0; row < Form1->LView->Count(); ++row)
      shown << Form1->LView->model()->index(row, 2).data().toString();
    return shown;
  };
  EXPECT_EQ(putOffColumn(), (QStringList{"bis 10:10", "", "bis 10:10"}));
  QString note;
  bool noteShown = false;
  QSize size;
  const auto openEditDialog = [&](int row) {
    Form1->LView->SetSelected(row);
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [&] {
      note = fmEditTask->lblPutOff->text();
      noteShown = fmEditTask->lblPutOff->isVisible();
      size = fmEditTask->size();
      fmEditTask->btnCancel->click();
    });
    user.start(0);
    Form1->btnEditTask->click();
  };
  openEditDialog(0);
  EXPECT_TRUE(noteShown);
  EXPECT_EQ(note, "Später erinnern bis 10:10; OK hebt das auf.");
  EXPECT_EQ(size, QSize(372, 129)) << "a line more for it";
  openEditDialog(1);
  EXPECT_FALSE(noteShown) << "\"später\" is not put off";
  EXPECT_EQ(size, QSize(372, 109));
  At(MakeTime(10, 10, 1));
  EXPECT_EQ(putOffColumn(), (QStringList{"", "", ""}));
}

TEST_F(RemindLater, APutOffTillTomorrowShowsTheDay) {
  StartWith("");
  Choose(Qt::Key_M);
  EXPECT_EQ(Form1->LView->model()->index(0, 2).data().toString(), "bis 17.12 10:00");
}

// With lines selected, the put-off takes those only, and the button says so;
// the window stays with the others until they are answered too.
TEST_F(RemindLater, ThePutOffTakesTheSelectedLines) {
  StartWith("", "CHECKONLY");
  ASSERT_EQ(Form2->btnRemindLater->text(), "Alle &später erinnern");
  Form2->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
  // A click on the second line turns to the window and selects the line.
  QTest::mouseClick(Form2->MsgLB->viewport(), Qt::LeftButton, {},
                    Form2->MsgLB->visualItemRect(Form2->MsgLB->item(1)).center());
  EXPECT_EQ(Form2->btnRemindLater->text(), "Ausgewählte &später erinnern");
  QTest::keyClick(Form2->MsgLB, Qt::Key_S, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return Form2->pmRemindLater->isVisible(); }));
  QTest::keyClick(Form2->pmRemindLater, Qt::Key_Return);
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(ReminderLines(), QStringList{"1.12.2026 - eins"});
  EXPECT_EQ(Form2->btnRemindLater->text(), "&Später erinnern") << "one line left";
  EXPECT_NE(FileNow().find("Snooze2=2026-12-16 10:10:00\n"), std::string::npos) << "saved at once:\n" << FileNow();
  EXPECT_EQ(FileNow().find("Snooze0="), std::string::npos) << FileNow();
  At(MakeTime(10, 5));
  Choose(Qt::Key_S);
  EXPECT_TRUE(Ended()) << "none left: the check saves and ends";
  EXPECT_NE(FileNow().find("Snooze0=2026-12-16 11:05:00\n"), std::string::npos) << FileNow();
  EXPECT_NE(FileNow().find("Snooze2=2026-12-16 10:10:00\n"), std::string::npos) << FileNow();
}

// OK in the edit dialog ends a put-off; its task, due by its date, reminds
// again in this run, at once.
TEST_F(RemindLater, APutOffEndedByOkRemindsAgainInTheSameRun) {
  GivenFile(TasksFile({{"16.12.2026", "verschoben", true}, {"16.12.2026 9:00", "vorbei", false}}) +
            "Snooze0=2026-12-16 11:00:00\n");
  Start();
  ASSERT_TRUE(Form1->isVisible()) << "put off: nothing due";
  const auto editWithOk = [](int row) {
    Form1->LView->SetSelected(row);
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [] { fmEditTask->btnOK->click(); });
    user.start(0);
    Form1->btnEditTask->click();
  };
  // Whether the due timer rang, waiting for it at most `wait`.
  const auto rings = [](int wait) {
    pollfd alarm{Form1->DueTimer.Fd(), POLLIN, 0};
    return ::poll(&alarm, 1, wait) == 1;
  };
  editWithOk(1);  // ticked now, due before: not reminded, as ever
  EXPECT_EQ(Session->NextDueMoment(), RealAt("2026-12-16 11:00")) << "the end of the put-off";
  EXPECT_FALSE(rings(0));
  Form1->DueTimerTimer();
  EXPECT_FALSE(Form2->isVisible());
  editWithOk(0);
  EXPECT_TRUE(Form1->DueTimer.IsSet());
  EXPECT_TRUE(rings(30000)) << "the check comes at once";
  At(MakeTime(10, 0, 0) + std::chrono::milliseconds(1));
  Form1->DueTimerTimer();
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(ReminderLines(), QStringList{"16.12.2026 - verschoben"});
  EXPECT_TRUE(Form1->isVisible());
}

}  // namespace
