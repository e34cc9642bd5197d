/*
 * Drives the program's reminder window (Form2) through the fixture: each test writes a tasks file,
 * starts the program, with or without the CHECKONLY argument, and then clicks, types or fires the
 * due timer by hand. Two outcomes are told apart: handing over to the main window, where the
 * program runs on, and ending with a save. In check-only mode the window's key guard starts armed,
 * so keys reaching it do nothing until the user clicks into it, switches away and back, or chooses
 * its notification. A normal start leaves the guard unarmed. LaterReminder builds a session that
 * began as a check and went on to the main window, then moves the fixed clock and calls
 * DueTimerTimer so that a second reminder appears beside the main window.
 */
#include "support/program_fixture.h"
#include "windows/desktop/app_events.h"
#include "windows/desktop/key_guard.h"
#include "windows/kit/message_box_widget.h"
#include "windows/kit/popup_menu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Fixture whose helpers share one three-task file and the two outcomes a reminder's answer can
// have.
class ReminderWindow : public ProgramFixture {
 protected:
  // GivenFile must come before Start, which reads the file. All three dates lie in early December
  // 2026, so each task is due at start. A failed ASSERT here returns only from this helper, not
  // from the calling test.
  void StartWithReminders(const char* argument = nullptr) {
    GivenFile(TasksFile({{"1.12.2026", "eins", true}, {"2.12.2026", "zwei", true}, {"3.12.2026", "drei", true}}));
    Start(argument);
    ASSERT_TRUE(Form2->isVisible());
  }
  // Hand-over: the reminder hides and the main window shows, and the program has not ended.
  void ExpectHandedOverToTheMainWindow() {
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Ended());
  }
  // The file given by TasksFile without settings has no "[Settings]" section, as the expected file
  // in AutoDeactivateBoxesMirrorEachOther shows, so finding it means the program wrote the file.
  void ExpectEndedWithSave() {
    EXPECT_TRUE(Ended());
    EXPECT_NE(FileNow().find("[Settings]"), std::string::npos) << "the closing saved the file";
  }
};

// Three due rows bring one beep for the whole window, not one per line. At a start with reminders,
// the main window stays hidden.
TEST_F(ReminderWindow, ThreeDueRowsThreeLinesOneBeep) {
  StartWithReminders();
  EXPECT_EQ(ReminderLines(), (QStringList{"1.12.2026 - eins", "2.12.2026 - zwei", "3.12.2026 - drei"}));
  EXPECT_EQ(FBeeps, 1);
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(Form2->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The two tasks are identical and both are listed, so duplicates are not merged. The clock is set
// one second past 10:30, when both tasks have come due; only they are added to the lines already
// shown.
TEST_F(ReminderWindow, LaterRemindersOnlyAddTheTasksNotRemindedOf) {
  StartWithReminders();
  Session->AddTask({"16.12.2026 10:30", "extra", true});
  Session->AddTask({"16.12.2026 10:30", "extra", true});
  SetClockForTesting([] { return TDateTime{MakeDate(2026, 12, 16), MakeTime(10, 30, 1)}; });
  Form1->DueTimerTimer();
  EXPECT_EQ(FBeeps, 2) << "new lines sound in the window shown already";
  EXPECT_EQ(ReminderLines(), (QStringList{"1.12.2026 - eins", "2.12.2026 - zwei", "3.12.2026 - drei",
                                          "16.12.2026 10:30 - extra", "16.12.2026 10:30 - extra"}));
}

// After the hand-over the main window's caption counts the three tasks.
TEST_F(ReminderWindow, TaskEditButtonHandsOver) {
  StartWithReminders();
  Form2->btnTaskEdit->click();
  ExpectHandedOverToTheMainWindow();
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [3 Task(s)]");
}

TEST_F(ReminderWindow, DoubleClickHandsOver) {
  StartWithReminders();
  // The point (40, 5) in the viewport lies on the list's first line.
  QTest::mouseDClick(Form2->MsgLB->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
  ExpectHandedOverToTheMainWindow();
}

// Escape depends on the mode: here it hands over, while in check-only mode (next test) it ends the
// program.
TEST_F(ReminderWindow, EscapeInNormalModeHandsOver) {
  StartWithReminders();
  QTest::keyClick(Form2->MsgLB, Qt::Key_Escape);
  ExpectHandedOverToTheMainWindow();
}

TEST_F(ReminderWindow, EscapeInCheckOnlyModeEndsTheProgram) {
  StartWithReminders("CHECKONLY");
  QTest::keyClick(Form2->MsgLB, Qt::Key_Escape);
  ExpectEndedWithSave();
}

// Keys other than Escape, sent straight to the list, neither close the window nor end the program.
TEST_F(ReminderWindow, OtherKeysDoNothing) {
  StartWithReminders("CHECKONLY");
  QTest::keyClick(Form2->MsgLB, Qt::Key_Return);
  QTest::keyClick(Form2->MsgLB, Qt::Key_A);
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_FALSE(Ended());
}

// Beenden ends the program in either mode, saving first.
TEST_F(ReminderWindow, CloseButtonEndsTheProgram) {
  StartWithReminders();
  Form2->btnClose->click();
  ExpectEndedWithSave();
}

// The title-bar close in check-only mode hands over, which is the opposite of what Escape does
// there.
TEST_F(ReminderWindow, ClosingTheWindowInCheckOnlyShowsTheMainWindow) {
  StartWithReminders("CHECKONLY");
  Form2->close();  // the title-bar close button
  ExpectHandedOverToTheMainWindow();
}

// The two AutoDeact boxes stay in step whichever one is clicked. The final click sets the option
// again, but rows already reminded of keep their ticks; only the setting reaches the saved file.
TEST_F(ReminderWindow, AutoDeactivateBoxesMirrorEachOther) {
  StartWithReminders();
  Form2->AutoDeact->click();
  EXPECT_TRUE(Form1->AutoDeact->isChecked());
  EXPECT_TRUE(Form2->AutoDeact->isChecked());
  Form1->AutoDeact->click();
  EXPECT_FALSE(Form1->AutoDeact->isChecked());
  EXPECT_FALSE(Form2->AutoDeact->isChecked());
  Form2->AutoDeact->click();
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true})) << "rows already reminded of stay ticked";
  Form2->btnClose->click();
  EXPECT_EQ(FileNow(),
            "[Settings]\nAutoDeactivateTasks=1\n" +
                TasksFile({{"1.12.2026", "eins", true}, {"2.12.2026", "zwei", true}, {"3.12.2026", "drei", true}}));
}

// Keys typed for another program while a check's reminder appears reach it
// where the desktop hands a new window the keyboard (Wayland): they come
// through the window system, as there. Nothing they would do happens.
TEST_F(ReminderWindow, KeysTypedAsTheChecksReminderAppearsDoNothing) {
  // This file's settings enable AutoDeactivateTasks, so any answer that saved would untick the
  // task and change the file compared with `before`.
  const std::string file = TasksFile({{"1.12.2026", "eins", true}}, "AutoDeactivateTasks=1");
  GivenFile(file);
  Start("CHECKONLY");
  ASSERT_TRUE(Form2->isVisible());
  QApplication::setActiveWindow(Form2);
  const std::string before = FileNow();
  struct Typed {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Escape, Return, Alt+B, Alt+T, Alt+A, Space and Tab together cover the window's answers, so no
  // sequence of them should reach an answer.
  for (const Typed& typed :
       {Typed{Qt::Key_Escape, {}}, Typed{Qt::Key_Return, {}}, Typed{Qt::Key_B, Qt::AltModifier},
        Typed{Qt::Key_T, Qt::AltModifier}, Typed{Qt::Key_A, Qt::AltModifier}, Typed{Qt::Key_Space, {}},
        Typed{Qt::Key_Tab, {}}, Typed{Qt::Key_Space, {}}, Typed{Qt::Key_Escape, {}}}) {
    // Keys go to the window handle, as the window system delivers them, not to a chosen widget.
    QTest::keyClick(Form2->windowHandle(), typed.key, typed.modifiers);
    ASSERT_TRUE(Form2->isVisible()) << typed.key;
    // Alt+letter puts its button down at once, and clicks it a moment later.
    ASSERT_FALSE(Form2->btnClose->isDown() || Form2->btnTaskEdit->isDown()) << typed.key;
  }
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(Form2->AutoDeact->isChecked());
  EXPECT_EQ(FileNow(), before);
  // The guard's label must lie inside the window and clear of the remind-later button, so that it
  // is neither cut off nor covering the button.
  EXPECT_TRUE(Form2->lbKeyGuard->isVisible()) << "it says why keys do nothing";
  EXPECT_EQ(Form2->lbKeyGuard->text(), "Zum Antworten bitte in das Fenster klicken");
  EXPECT_TRUE(Form2->lbKeyGuard->geometry().bottom() < Form2->height()) << "in the window";
  EXPECT_FALSE(Form2->lbKeyGuard->geometry().intersects(Form2->btnRemindLater->geometry()));
}

// The first Escape is swallowed by the armed guard; the click disarms it, and the same key then
// ends the check.
TEST_F(ReminderWindow, AfterAClickIntoTheChecksReminderEscapeEndsTheCheck) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}, "AutoDeactivateTasks=1"));
  Start("CHECKONLY");
  QApplication::setActiveWindow(Form2);
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  ASSERT_TRUE(Form2->isVisible());
  QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, QPoint(240, 100));
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  ExpectEndedWithSave();
}

// The click hides the guard's label together with disarming the guard.
TEST_F(ReminderWindow, AfterAClickTheLineGoes) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}, "AutoDeactivateTasks=1"));
  Start("CHECKONLY");
  ASSERT_TRUE(Form2->lbKeyGuard->isVisible());
  QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, QPoint(240, 100));
  EXPECT_FALSE(Form2->lbKeyGuard->isVisible());
}

// Someone typing in another program pauses, then goes on with Escape and
// Alt+B: nothing answers the reminder.
TEST_F(ReminderWindow, AfterAPauseTheChecksReminderStillTakesNoKeys) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}, "AutoDeactivateTasks=1"));
  Start("CHECKONLY");
  const std::string before = FileNow();
  // Return before the pause and Escape and Alt+B after it must all be swallowed; a pause alone
  // does not disarm the guard.
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Return);
  QTest::qWait(2500);  // more than a typing pause of 1.2 s, on a slow machine too
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  QTest::keyClick(Form2->windowHandle(), Qt::Key_B, Qt::AltModifier);
  QTest::qWait(300);  // Alt+letter clicks its button a moment after the key
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(FileNow(), before);
  EXPECT_TRUE(Form2->KeyGuard->Armed());
}

// A keyboard-only user switches away with the desktop's window switching and
// back again: then Escape answers.
TEST_F(ReminderWindow, AfterASwitchAwayAndBackEscapeEndsTheCheck) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}, "AutoDeactivateTasks=1"));
  Start("CHECKONLY");
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  ASSERT_TRUE(Form2->isVisible());
  // A plain top-level widget placed away from the reminder stands for the other program.
  QWidget other;
  other.setGeometry(600, 100, 100, 100);
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QApplication::setActiveWindow(Form2);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
  EXPECT_FALSE(Form2->lbKeyGuard->isVisible());
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  ExpectEndedWithSave();
}

// Choosing the reminder's notification is turning to it: it comes forward and
// its keys act at once.
TEST_F(ReminderWindow, AClickOnItsNotificationLetsTheChecksReminderTakeKeys) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}, "AutoDeactivateTasks=1"));
  Start("CHECKONLY");
  ASSERT_TRUE(Form2->KeyGuard->Armed());
  QWidget other;  // the user is in another program
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  const int beeps = FBeeps;
  // Choosing the notification disarms the guard and activates the window without a beep, because
  // it is the same reminder shown again.
  Form2->NotificationClick(QString());
  EXPECT_FALSE(Form2->KeyGuard->Armed());
  EXPECT_FALSE(Form2->lbKeyGuard->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form2; }));
  EXPECT_EQ(FBeeps, beeps) << "shown anew, not a new reminder";
  EXPECT_FALSE(Form1->isVisible());
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  ExpectEndedWithSave();
}

// At a normal start the guard is never armed, so the first Escape acts at once.
TEST_F(ReminderWindow, TheReminderOfANormalStartTakesKeysAtOnce) {
  StartWithReminders();
  EXPECT_FALSE(Form2->KeyGuard->Armed()) << "the user just asked for it";
  EXPECT_FALSE(Form2->lbKeyGuard->isVisible());
  QApplication::setActiveWindow(Form2);
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  ExpectHandedOverToTheMainWindow();
}

// A session the check began, in which the user went on to the main window:
// a later reminder comes while the main window is in use.
class LaterReminder : public ReminderWindow {
 protected:
  // The order matters: the check's start lists only the 1 December task because the 10:30 tasks
  // are not yet due; btnTaskEdit hands over to Form1. Only then do the clock and a hand-called
  // DueTimerTimer bring the 10:30 tasks as a second reminder.
  void SetUp() override {
    ReminderWindow::SetUp();
    GivenFile(TasksFile(
        {{"1.12.2026", "eins", true}, {"16.12.2026 10:30", "später", true}, {"16.12.2026 10:30", "auch", true}}));
    Start("CHECKONLY");
    ASSERT_EQ(ReminderLines(), QStringList{"1.12.2026 - eins"});
    Form2->btnTaskEdit->click();
    ASSERT_TRUE(Form1->isVisible());
    SetClockForTesting([] { return TDateTime{MakeDate(2026, 12, 16), MakeTime(10, 30, 1)}; });
    Form1->DueTimerTimer();
    ASSERT_TRUE(Form2->isVisible());
  }
  // Turned to it: a click into it.
  void TurnToIt() {
    // The point (240, 100) lies inside the reminder. The assertion shows the click disarmed the
    // guard.
    QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, QPoint(240, 100));
    ASSERT_FALSE(Form2->KeyGuard->Armed());
  }
  void ExpectOnlyTheReminderClosed() {
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Ended()) << "the program runs on with its main window";
  }
};

TEST_F(LaterReminder, ListsOnlyWhatCameDueSinceTheAnswer) {
  EXPECT_EQ(ReminderLines(), (QStringList{"16.12.2026 10:30 - später", "16.12.2026 10:30 - auch"}));
  EXPECT_TRUE(Form1->isVisible()) << "the main window in use stays";
}

TEST_F(LaterReminder, EscapeBeendenOrAPutOffCloseTheReminderOnly) {
  // The answers are Escape, Beenden and a put-off by Alt+S and Return. The ASSERT inside the third
  // lambda returns only from that lambda.
  const std::function<void()> answers[] = {
      [] { QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape); },
      [] { Form2->btnClose->click(); },
      [] {
        QTest::keyClick(Form2->windowHandle(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return Form2->pmRemindLater->isVisible(); }));
        QTest::keyClick(Form2->pmRemindLater, Qt::Key_Return);
      },
  };
  int minute = 40;
  for (const auto& answer : answers) {
    // Each answer after the first needs a fresh reminder: the minute goes 41, then 42. For 41, the
    // task "16.12.2026 10:41" is added, the clock is set to 10:41:01 and the due timer is fired,
    // so the reminder shows again.
    if (!Form2->isVisible()) {  // a task that comes due a little later
      minute += 1;
      const std::string dateText = "16.12.2026 10:" + std::to_string(minute);
      Session->AddTask({dateText, "noch einer", true});
      SetClockForTesting([minute] { return TDateTime{MakeDate(2026, 12, 16), MakeTime(10, minute, 1)}; });
      Form1->DueTimerTimer();
      ASSERT_TRUE(Form2->isVisible());
    }
    TurnToIt();
    answer();
    ExpectOnlyTheReminderClosed();
  }
}

// A line answered once does not come back, unless its task is due again.
TEST_F(LaterReminder, AnAnsweredLineComesBackOnlyWhenDueAgain) {
  TurnToIt();
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  ASSERT_FALSE(Form2->isVisible());
  // This is the task whose message is "auch". Editing it to 10:45 makes it due again, while
  // "später", answered and not edited, stays out of the new reminder.
  const Task& auch = Session->Tasks()[2];
  const std::string message(auch.Message);
  Session->EditTask(auch.Id, {{MakeDate(2026, 12, 16), MakeTime(10, 45)}, message, true});  // given a later time
  SetClockForTesting([] { return TDateTime{MakeDate(2026, 12, 16), MakeTime(10, 45, 1)}; });
  Form1->DueTimerTimer();
  EXPECT_EQ(ReminderLines(), QStringList{"16.12.2026 10:45 - auch"});
}

// The boxes of the main window and its edit dialog come in front of the
// reminder, which stays on top: they stay on top as well.
TEST_F(LaterReminder, TheMainWindowsBoxesComeInFrontOfTheReminder) {
  // Message boxes become real modal dialogs here, so activeModalWidget can find the delete
  // question. Each zero timer runs inside the modal loop that the following click starts, reads
  // the flags and closes the box or dialog.
  InstallMessageBoxDialogs();
  bool boxOnTop = false, dialogOnTop = true;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    box->close();
  });
  Form1->LView->SetSelected(0);
  Form1->btnDelTask->click();  // "Task wirklich löschen?"
  EXPECT_TRUE(boxOnTop);
  QTimer::singleShot(0, [&] {
    dialogOnTop = fmEditTask->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    fmEditTask->btnCancel->click();
  });
  Form1->btnEditTask->click();
  EXPECT_TRUE(dialogOnTop);
  TurnToIt();
  QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
  ASSERT_FALSE(Form2->isVisible());
  // Once the reminder is gone, the edit dialog is opened again and must lose the stay-on-top flag
  // it had while the reminder was shown.
  QTimer::singleShot(0, [&] {
    dialogOnTop = fmEditTask->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    fmEditTask->btnCancel->click();
  });
  Form1->btnEditTask->click();
  EXPECT_FALSE(dialogOnTop) << "with no reminder shown, an ordinary dialog";
}

}  // namespace
