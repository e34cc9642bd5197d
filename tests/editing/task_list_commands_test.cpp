/*
 * Drives the main window of a started program through its task-list commands. These cover adding a
 * typed task, refusing blank ones, Enter handling, deleting after a confirmation, buttons that
 * follow the selection, ticking rows, and the close guard that warns about typed but unadded text.
 * Each test starts from a file of two tasks, one ticked and one not. Message boxes are recorded in
 * FBoxes, and the test sets the reply with Answer before the click that raises the box. Checks can
 * then read each box's text, kind and buttons, and what the program did on that reply.
 */
#include "editing/task_list_commands.h"
#include "platform/forms/date_time_picker.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

class TaskListCommands : public ProgramFixture {
 protected:
  // The picker date is set after Start so that added tasks take 04.03.2027 and not today's date,
  // which keeps the expected captions fixed.
  void SetUp() override {
    ProgramFixture::SetUp();
    GivenFile(TasksFile({{"1.1.2030", "alt", true}, {"2.1.2030", "älter", false}}));
    Start();
    Form1->DTPicker->SetDate(QDate(2027, 3, 4));
  }
  TListView* List() const { return Form1->LView; }
};

// The message is stored untrimmed and the new row is ticked. The caption then counts three tasks,
// the input is cleared, and focus returns to it even though the list had it.
TEST_F(TaskListCommands, AddPutsTheTaskAtTheTopAsTyped) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  List()->setFocus();
  Form1->edNewTask->setText("  Zahnarzt  ");
  Form1->btnAddTask->click();
  ASSERT_EQ(List()->Count(), 3);
  EXPECT_EQ(List()->Item(0).Caption, "04.03.2027");
  EXPECT_EQ(List()->Item(0).SubItem, "  Zahnarzt  ");
  EXPECT_TRUE(List()->Item(0).Checked);
  EXPECT_EQ(List()->Item(1).SubItem, "alt");
  EXPECT_TRUE(Form1->edNewTask->text().isEmpty());
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [3 Task(s)]");
  EXPECT_EQ(Form1->DTPicker->Date(), QDate(2027, 3, 4)) << "the picker keeps its date";
  // Focus moves through the event loop, so QTRY_COMPARE polls until it arrives instead of checking
  // once.
  QTRY_COMPARE(QApplication::focusWidget(), Form1->edNewTask);
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(TaskListCommands, MessageWithoutContentIsRefused) {
  // Both the empty text and blanks-only text count as no message, and each click shows one
  // information box, hence two boxes.
  for (const char* text : {"", "   "}) {
    Form1->edNewTask->setText(text);
    Form1->btnAddTask->click();
    EXPECT_EQ(List()->Count(), 2) << "'" << text << "'";
  }
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, kNoMessageText);
  EXPECT_EQ(FBoxes.Boxes()[0].Kind, TMsgDlgType::mtInformation);
  EXPECT_EQ(FBoxes.Boxes()[0].Buttons, TMsgDlgButtons(mbOK));
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [2 Task(s)]");
}

// A tab is not a blank here, so a message of a single tab is added as it stands.
TEST_F(TaskListCommands, TabCountsAsContent) {
  Form1->edNewTask->setText("\t");
  Form1->btnAddTask->click();
  EXPECT_EQ(List()->Count(), 3);
  EXPECT_EQ(List()->Item(0).SubItem, "\t");
}

TEST_F(TaskListCommands, EnterAnywhereAddsAndStillReachesTheControl) {
  Form1->edNewTask->setText("per Enter");
  int returnsSeen = 0;
  QObject::connect(Form1->edNewTask, &QLineEdit::returnPressed, [&] { ++returnsSeen; });
  Form1->edNewTask->setFocus();
  // Return in the edit adds the task, and returnPressed still fires once, so the key is passed on
  // to the control.
  QTest::keyClick(Form1->edNewTask, Qt::Key_Return);
  EXPECT_EQ(List()->Count(), 3);
  EXPECT_EQ(List()->Item(0).SubItem, "per Enter");
  EXPECT_EQ(returnsSeen, 1) << "the key is not consumed";

  Form1->edNewTask->setText("aus der Liste");
  // Keypad Enter in the list adds too. The following Return then finds the edit already cleared by
  // that add, so it gives the no-message box.
  QTest::keyClick(List(), Qt::Key_Enter);
  EXPECT_EQ(List()->Item(0).SubItem, "aus der Liste");
  QTest::keyClick(List(), Qt::Key_Return);
  EXPECT_EQ(FBoxes.Boxes().size(), 1u) << "blank message: the information box";
}

TEST_F(TaskListCommands, DeleteAsksAndRemovesOnYesOnly) {
  List()->SetSelected(1);
  FBoxes.Answer(TModalResult::mrNo);
  Form1->btnDelTask->click();
  EXPECT_EQ(List()->Count(), 2);
  // Cancel, like No, leaves the list as it was; only Yes removes the row.
  FBoxes.Answer(TModalResult::mrCancel);  // the box's own close button
  Form1->btnDelTask->click();
  EXPECT_EQ(List()->Count(), 2);
  FBoxes.Answer(TModalResult::mrYes);
  Form1->btnDelTask->click();
  ASSERT_EQ(List()->Count(), 1);
  EXPECT_EQ(List()->Item(0).SubItem, "alt");
  // Three clicks give three boxes: each delete with a selection asks again, whatever the previous
  // answer was.
  ASSERT_EQ(FBoxes.Boxes().size(), 3u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, kConfirmDeleteText);
  EXPECT_EQ(FBoxes.Boxes()[0].Kind, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(FBoxes.Boxes()[0].Buttons, mbYes | mbNo);
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [1 Task(s)]");
}

TEST_F(TaskListCommands, DeleteWithoutSelectionAsksNothingButRewritesTheCaption) {
  Form1->SetCaption("stale");
  // The handler is called directly because the button is disabled without a selection (see
  // ButtonsFollowTheSelection). It still rebuilds the caption from the count.
  Form1->btnDelTaskClick();
  EXPECT_EQ(List()->Count(), 2);
  EXPECT_TRUE(FBoxes.Boxes().empty());
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [2 Task(s)]");
}

TEST_F(TaskListCommands, ButtonsFollowTheSelection) {
  EXPECT_FALSE(Form1->btnDelTask->isEnabled());
  List()->SetSelected(0);
  EXPECT_TRUE(Form1->btnDelTask->isEnabled());
  EXPECT_TRUE(Form1->btnEditTask->isEnabled());
  List()->SetSelected(-1);
  EXPECT_FALSE(Form1->btnDelTask->isEnabled());
  EXPECT_FALSE(Form1->btnEditTask->isEnabled());
  // Row 1 is selected and then deleted, which leaves no selection, so the buttons turn off again.
  List()->SetSelected(1);
  FBoxes.Answer(TModalResult::mrYes);
  Form1->btnDelTask->click();
  EXPECT_FALSE(Form1->btnDelTask->isEnabled()) << "the deleted row took the selection with it";
}

TEST_F(TaskListCommands, TickingARowInTheListChangesItsFlag) {
  const QRect row = List()->visualRect(List()->model()->index(1, 0));
  // The click lands 10 pixels in from the left edge of the first column of the unticked second
  // task and ticks it.
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
  EXPECT_TRUE(List()->Item(1).Checked);
}

// Yes adds the typed text before saving, giving three rows with it as Message0. No saves the two
// rows without it. Cancel keeps the window and the text. After a closing case the forms are
// destroyed and the file is rewritten, so the next case starts from two tasks again.
TEST_F(TaskListCommands, CloseGuardAnswers) {
  const struct {
    TModalResult answer;
    bool closed;
    int rowsSaved;
  } cases[] = {{TModalResult::mrYes, true, 3}, {TModalResult::mrNo, true, 2}, {TModalResult::mrCancel, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    // After a closing case Form1 is gone, so the program is started again.
    if (!Form1) Start();
    const std::size_t before = FBoxes.Boxes().size();
    Form1->edNewTask->setText("noch nicht hinzugefügt");
    FBoxes.Answer(c.answer);
    Form1->btnClose->click();
    ASSERT_EQ(FBoxes.Boxes().size(), before + 1);
    EXPECT_EQ(FBoxes.Boxes().back().Text, kUnaddedTaskText);
    EXPECT_EQ(FBoxes.Boxes().back().Kind, TMsgDlgType::mtWarning);
    EXPECT_EQ(FBoxes.Boxes().back().Buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(Application.Terminated(), c.closed);
    if (c.closed) {
      EXPECT_NE(FileNow().find("TaskCount=" + std::to_string(c.rowsSaved)), std::string::npos);
      if (c.answer == TModalResult::mrYes) {
        EXPECT_NE(FileNow().find("Message0=noch nicht hinzugef"), std::string::npos);
      }
      DestroyProgramForms();
      GivenFile(TasksFile({{"1.1.2030", "alt", true}, {"2.1.2030", "älter", false}}));
    } else {
      EXPECT_TRUE(Form1->isVisible());
      EXPECT_EQ(Form1->edNewTask->text(), QString::fromUtf8("noch nicht hinzugefügt"));
    }
  }
}

// Blanks alone are no unadded task, so closing asks nothing and ends the program.
TEST_F(TaskListCommands, CloseGuardIgnoresBlanksOnly) {
  Form1->edNewTask->setText("    ");
  Form1->btnClose->click();
  EXPECT_TRUE(FBoxes.Boxes().empty());
  EXPECT_TRUE(Application.Terminated());
}

TEST_F(TaskListCommands, CloseGuardAlsoGuardsTheReminderWindowsClose) {
  Form1->edNewTask->setText("x");
  FBoxes.Answer(TModalResult::mrCancel);
  // The reminder window's close runs the same guard, and Cancel keeps the program running.
  Form2->btnCloseClick();
  EXPECT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_FALSE(Application.Terminated());
}

}  // namespace
