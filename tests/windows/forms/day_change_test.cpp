/*
 * Checks what happens when a check handed over after midnight reaches a program started the day
 * before. Each test writes the task file, starts the program, then calls NextDay, which moves the
 * test clock to just after midnight before calling Form1's hand-over. The checks cover the
 * reminder lines, the number of beeps, the tick of each task and the main window's date picker,
 * including repeated hand-overs that must not list or sound a task twice.
 */
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// A check at login that met the running program hands its check over:
// the program, started the day before, reminds of what the new day made due.
class DayChange : public ProgramFixture {
 protected:
  // 17.12.2026 00:00:05; as a static member the captureless lambda in NextDay can return it.
  inline static const TDateTime kAfterMidnight{MakeDate(2026, 12, 17), MakeTime(0, 0, 5)};

  void NextDay() {
    // The clock must change before the hand-over, otherwise the check would still see the day
    // before.
    SetClockForTesting([] { return kAfterMidnight; });
    Form1->CheckHandedOver();
  }
};

TEST_F(DayChange, TheNewDaysTaskIsRemindedAndNothingTypedIsLost) {
  // The 24.12 task is not due on the new day and must not appear among the reminder lines.
  GivenFile(TasksFile({{"17.12.2026", "morgen", true}, {"24.12.2026", "später", true}}));
  Start();
  ASSERT_TRUE(Form1->isVisible());
  Form1->edNewTask->setText("getippt");
  NextDay();
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(ReminderLines(), QStringList{"17.12.2026 - morgen"});
  EXPECT_EQ(FBeeps, 1);
  EXPECT_EQ(Form1->edNewTask->text(), "getippt");
  EXPECT_TRUE(Form1->isVisible()) << "the main window in use stays shown";
  EXPECT_EQ(Form1->DTPicker->Date(), MakeDate(2026, 12, 17)) << "the untouched picker offers the new day";
  // One entry per task in file order; both stay true.
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, true})) << "without auto-deactivate the task stays ticked";
}

TEST_F(DayChange, AutoDeactivateAsTickedNowUnticksWhatItReminds) {
  GivenFile(TasksFile({{"17.12.2026", "morgen", true}}));
  Start();
  Form1->AutoDeact->setChecked(true);
  NextDay();
  EXPECT_EQ(ReminderLines(), QStringList{"17.12.2026 - morgen"});
  EXPECT_EQ(Ticks(), std::vector<bool>{false});
  // Closing the reminder window saves: the task is stored unticked and the setting as
  // AutoDeactivateTasks=1.
  Form2->btnCloseClick();
  EXPECT_EQ(FileNow(), TasksFile({{"17.12.2026", "morgen", false}}, "AutoDeactivateTasks=1"));
}

TEST_F(DayChange, ATaskListedAlreadyIsNotListedTwice) {
  GivenFile(TasksFile({{"1.12.2026", "fällig", true}, {"17.12.2026", "morgen", true}}));
  // The check-only start on the day before lists just the overdue 1.12 task.
  Start("CHECKONLY");
  ASSERT_EQ(ReminderLines(), QStringList{"1.12.2026 - fällig"});
  NextDay();
  EXPECT_EQ(ReminderLines(), (QStringList{"1.12.2026 - fällig", "17.12.2026 - morgen"}));
  EXPECT_EQ(FBeeps, 2) << "the new line sounds in the window already shown";
  // A second hand-over on the same day finds the 17.12 task already listed, so the list and the
  // beep count stay the same.
  Form1->CheckHandedOver();
  EXPECT_EQ(ReminderLines(), (QStringList{"1.12.2026 - fällig", "17.12.2026 - morgen"}));
  EXPECT_EQ(FBeeps, 2) << "nothing new, nothing to sound";
}

TEST_F(DayChange, APickerTheUserMovedStaysWhereItIs) {
  GivenFile(TasksFile({{"24.12.2026", "später", true}}));
  Start();
  // A date the user picked differs from today, so the new day must not overwrite it.
  Form1->DTPicker->SetDate(MakeDate(2026, 12, 20));
  NextDay();
  EXPECT_EQ(Form1->DTPicker->Date(), MakeDate(2026, 12, 20));
  EXPECT_FALSE(Form2->isVisible()) << "nothing due";
  EXPECT_EQ(FBeeps, 0);
}

}  // namespace
