/*
 * Exercises the main window's task list commands through its controls. It covers adding a task
 * from the message and time fields with the date picker's date, and refusing blank messages and
 * bad times. It also covers deleting after a confirmation, keeping the delete and edit buttons in
 * step with the selection, and the guard on closing while the message field still holds text.
 * SetUp starts the program on a file of two tasks and sets the picker to 4 March 2027, so every
 * added row is captioned "04.03.2027". Boxes are recorded in FBoxes and answered through
 * FBoxes.Answer, except in TaskListCommandsRealBoxes, where keys typed into real dialogs answer
 * them.
 */
#include "windows/editing/task_list_commands.h"
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/message_box_widget.h"
#include "windows/kit/time_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class TaskListCommands : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // Row 0 "alt" is ticked and row 1 "älter" is not; several tests rely on that difference.
    GivenFile(TasksFile({{"1.1.2030", "alt", true}, {"2.1.2030", "älter", false}}));
    Start();
    // A fixed date for new rows, so captions never depend on today's date.
    Form1->DTPicker->SetDate(MakeDate(2027, 3, 4));
  }
  TListView* List() const { return Form1->LView; }
};

TEST_F(TaskListCommands, AddPutsTheTaskAtTheTopAsTyped) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  // The focus starts in the list, so the last check shows that adding moved it into the message
  // field.
  List()->setFocus();
  Form1->edNewTask->setText("  Zahnarzt  ");
  Form1->btnAddTask->click();
  ASSERT_EQ(List()->Count(), 3);
  EXPECT_EQ(List()->Item(0).Caption, "04.03.2027");
  // The message keeps its surrounding spaces: only an all-blank message is refused, and nothing is
  // trimmed.
  EXPECT_EQ(List()->Item(0).SubItem, "  Zahnarzt  ");
  EXPECT_TRUE(List()->Item(0).Checked);
  EXPECT_EQ(List()->Item(1).SubItem, "alt");
  EXPECT_TRUE(Form1->edNewTask->text().isEmpty());
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [3 Task(s)]");
  EXPECT_EQ(Form1->DTPicker->Date(), MakeDate(2027, 3, 4)) << "the picker keeps its date";
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Form1->edNewTask; }))
      << "the focus goes back into the message field";
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

// The time field beside the date picker: typed as the user writes a time,
// written into the task in the locale's form, kept for the next task; empty
// is the whole day.
TEST_F(TaskListCommands, ATimeOfDayTypedGoesWithTheDate) {
  // Each case gives the text typed, the caption of the new row, and the field's text afterwards. A
  // bare hour "7" means 07:00. " 6:30 PM " becomes 18:30 and is shown back in 24-hour form. Blanks
  // alone give a caption with the date only.
  const struct {
    const char* typed;
    const char* caption;
    const char* shown;  // in the field afterwards
  } cases[] = {
      {"18:00", "04.03.2027 18:00", "18:00"},
      {"7", "04.03.2027 07:00", "07:00"},
      {" 6:30 PM ", "04.03.2027 18:30", "18:30"},
      {"0:00", "04.03.2027 00:00", "00:00"},
      {"", "04.03.2027", ""},
      {"   ", "04.03.2027", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Form1->edNewTime->setFocus();
    QTest::keyClicks(Form1->edNewTime, c.typed);
    Form1->edNewTask->setText("mit Uhrzeit");
    // Return in the message field adds the task, as WhichEnterAdds checks key by key.
    QTest::keyClick(Form1->edNewTask, Qt::Key_Return);
    EXPECT_EQ(List()->Item(0).Caption, c.caption);
    EXPECT_EQ(Form1->edNewTime->text(), c.shown) << "the field keeps the time, as it was written";
    // The field keeps its time after adding, so it is cleared before the next case types into it.
    Form1->edNewTime->clear();
  }
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(TaskListCommands, ATimeThatIsNoTimeIsSaidAndNothingIsAdded) {
  // An hour beyond 23, a missing minute, a word, and a dot as separator are all refused.
  for (const char* typed : {"25:00", "18:", "abends", "18.00"}) {
    SCOPED_TRACE(typed);
    Form1->edNewTime->setText(typed);
    Form1->edNewTask->setText("Termin");
    // Counted before each click so that exactly one box is demanded per refused time.
    const std::size_t boxes = FBoxes.Boxes().size();
    Form1->btnAddTask->click();
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
    EXPECT_EQ(FBoxes.Boxes().back().Text,
              QString::fromUtf8("„") + typed +
                  QString::fromUtf8("“ ist keine Uhrzeit.\nBitte Stunden und Minuten "
                                    "eingeben (z. B. 18:00), oder nichts für den ganzen Tag."));
    EXPECT_EQ(List()->Count(), 2);
    EXPECT_EQ(Form1->edNewTask->text(), "Termin") << "the message stays";
    EXPECT_EQ(Form1->edNewTime->text(), typed);
  }
  // The close guard's Yes meets the same: the window stays, with the text.
  FBoxes.Answer(TModalResult::mrYes);
  // edNewTime still holds "18.00" from the last round, so the add behind Yes fails on it and the
  // close is given up.
  Form1->btnClose->click();
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Form1->edNewTask->text(), "Termin");
}

TEST_F(TaskListCommands, MessageWithoutContentIsRefused) {
  // An empty text and one of spaces only; each draws one box and adds no row.
  for (const char* text : {"", "   "}) {
    Form1->edNewTask->setText(text);
    Form1->btnAddTask->click();
    EXPECT_EQ(List()->Count(), 2) << "'" << text << "'";
  }
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Kind, TMsgDlgType::mtInformation);
  EXPECT_EQ(FBoxes.Boxes()[0].Buttons, TMsgDlgButtons(mbOK));
  // The caption still counts two tasks after both refusals.
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [2 Task(s)]");
}

TEST_F(TaskListCommands, TabCountsAsContent) {
  // Spaces alone are refused, but a tab alone passes as content and is stored as typed.
  Form1->edNewTask->setText("\t");
  Form1->btnAddTask->click();
  EXPECT_EQ(List()->Count(), 3);
  EXPECT_EQ(List()->Item(0).SubItem, "\t");
}

TEST_F(TaskListCommands, EnterAnywhereAddsAndStillReachesTheControl) {
  Form1->edNewTask->setText("per Enter");
  int returnsSeen = 0;
  // A second receiver of returnPressed shows whether the add also lets the key through to the line
  // edit.
  QObject::connect(Form1->edNewTask, &QLineEdit::returnPressed, [&] { ++returnsSeen; });
  Form1->edNewTask->setFocus();
  QTest::keyClick(Form1->edNewTask, Qt::Key_Return);
  EXPECT_EQ(List()->Count(), 3);
  EXPECT_EQ(List()->Item(0).SubItem, "per Enter");
  EXPECT_EQ(returnsSeen, 1) << "the key is not consumed";

  Form1->edNewTask->setText("aus der Liste");
  // Enter pressed in the list still adds the message field's text.
  QTest::keyClick(List(), Qt::Key_Enter);
  EXPECT_EQ(List()->Item(0).SubItem, "aus der Liste");
  // The add before emptied the field, so this Return meets a blank message and draws the only
  // information box.
  QTest::keyClick(List(), Qt::Key_Return);
  EXPECT_EQ(FBoxes.Boxes().size(), 1u) << "blank message: the information box";
}

// Enter is character 13 and adds, with Shift too; Ctrl+Enter is character 10
// and Alt+Enter no character, so neither adds.
TEST_F(TaskListCommands, WhichEnterAdds) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool adds;
  } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, true},      {Qt::Key_Enter, Qt::KeypadModifier, true},
      {Qt::Key_Return, Qt::ShiftModifier, true},   {Qt::Key_Return, Qt::ControlModifier, false},
      {Qt::Key_Enter, Qt::ControlModifier, false}, {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false},
      {Qt::Key_Return, Qt::AltModifier, false},
  };
  for (const auto& c : cases) {
    // Key and modifiers in hexadecimal, to tell the cases apart in a failure message.
    SCOPED_TRACE(QString("key %1, modifiers %2").arg(c.key, 0, 16).arg(c.modifiers.toInt(), 0, 16).toStdString());
    // Taken per case, because earlier cases add rows.
    const int before = List()->Count();
    Form1->edNewTask->setText("per Taste");
    QTest::keyClick(Form1->edNewTask, c.key, c.modifiers);
    EXPECT_EQ(List()->Count(), before + (c.adds ? 1 : 0));
    // A key that adds empties the field; any other key leaves the text in it.
    EXPECT_EQ(Form1->edNewTask->text(), c.adds ? "" : "per Taste");
  }
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

// Alt with a letter is a shortcut or nothing: it never types into the
// message field, whether its button is disabled or no button has it.
TEST_F(TaskListCommands, AltWithALetterTypesNothing) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  Form1->edNewTask->setFocus();
  QTest::keyClicks(Form1->edNewTask, "Arzt");
  // No row is selected yet, so the delete button is disabled when its shortcut comes.
  ASSERT_FALSE(Form1->btnDelTask->isEnabled());
  QTest::keyClick(Form1->edNewTask, 'l', Qt::AltModifier);  // "Task &löschen", disabled
  QTest::keyClick(Form1->edNewTask, 'q', Qt::AltModifier);  // no control has it
  // Shift held with Alt and a letter falls under the same rule.
  QTest::keyClick(Form1->edNewTask, 'Q', Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form1->edNewTask->text(), "Arzt");
  EXPECT_EQ(List()->Count(), 2);
  EXPECT_TRUE(FBoxes.Boxes().empty());
  QTest::keyClick(Form1->edNewTask, 'h', Qt::AltModifier);  // "Task &hinzufügen" answers as ever
  ASSERT_TRUE(QTest::qWaitFor([this] { return List()->Count() == 3; }, 5000))
      << "a shortcut clicks its button soon after";
  EXPECT_EQ(List()->Item(0).SubItem, "Arzt");
  EXPECT_EQ(Form1->edNewTask->text(), "");
}

TEST_F(TaskListCommands, DeleteAsksAndRemovesOnYesOnly) {
  // Row 1 is "älter", so the row that survives the Yes is "alt".
  List()->SetSelected(1);
  FBoxes.Answer(TModalResult::mrNo);
  Form1->btnDelTask->click();
  EXPECT_EQ(List()->Count(), 2);
  FBoxes.Answer(TModalResult::mrCancel);  // the box's own close button
  Form1->btnDelTask->click();
  EXPECT_EQ(List()->Count(), 2);
  FBoxes.Answer(TModalResult::mrYes);
  Form1->btnDelTask->click();
  ASSERT_EQ(List()->Count(), 1);
  EXPECT_EQ(List()->Item(0).SubItem, "alt");
  // One box per click, three in all; the first is checked as a Yes/No confirmation.
  ASSERT_EQ(FBoxes.Boxes().size(), 3u);
  EXPECT_EQ(FBoxes.Boxes()[0].Kind, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(FBoxes.Boxes()[0].Buttons, mbYes | mbNo);
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [1 Task(s)]");
}

TEST_F(TaskListCommands, DeleteWithoutSelectionAsksNothingButRewritesTheCaption) {
  Form1->SetCaption("stale");
  // Called directly, since the button is disabled without a selection. It must neither ask nor
  // delete, yet still rewrite "stale" to the task count.
  Form1->btnDelTaskClick();
  EXPECT_EQ(List()->Count(), 2);
  EXPECT_TRUE(FBoxes.Boxes().empty());
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [2 Task(s)]");
}

TEST_F(TaskListCommands, ButtonsFollowTheSelection) {
  EXPECT_FALSE(Form1->btnDelTask->isEnabled()) << "rows loaded, none selected";
  EXPECT_FALSE(Form1->btnEditTask->isEnabled()) << "rows loaded, none selected";
  List()->SetSelected(0);
  EXPECT_TRUE(Form1->btnDelTask->isEnabled());
  EXPECT_TRUE(Form1->btnEditTask->isEnabled());
  List()->SetSelected(-1);
  EXPECT_FALSE(Form1->btnDelTask->isEnabled());
  EXPECT_FALSE(Form1->btnEditTask->isEnabled());
  List()->SetSelected(1);
  FBoxes.Answer(TModalResult::mrYes);
  Form1->btnDelTask->click();
  EXPECT_FALSE(Form1->btnDelTask->isEnabled()) << "the deleted row took the selection with it";
}

TEST_F(TaskListCommands, AddingTheFirstRowMakesTheButtonsFollowTheSelection) {
  // The program is torn down and started again on a file with no tasks.
  DestroyProgramForms();
  GivenFile(TasksFile({}));
  Start();
  EXPECT_FALSE(Form1->btnDelTask->isEnabled());
  EXPECT_TRUE(Form1->btnEditTask->isEnabled()) << "no row came yet, so nothing told it";
  Form1->edNewTask->setText("erster");
  Form1->btnAddTask->click();
  // The first add leaves no row selected, and now both buttons follow that.
  EXPECT_FALSE(Form1->btnDelTask->isEnabled());
  EXPECT_FALSE(Form1->btnEditTask->isEnabled());
  List()->SetSelected(0);
  Form1->edNewTask->setText("zweiter");
  Form1->btnAddTask->click();
  // New rows go on top, so the selected first row becomes row 1 and keeps its selection.
  EXPECT_EQ(List()->Selected(), 1) << "the selected row moved down with its task";
  EXPECT_TRUE(Form1->btnDelTask->isEnabled());
  EXPECT_TRUE(Form1->btnEditTask->isEnabled());
}

// Without a mouse: the list takes the focus by Tab, an arrow key chooses
// the single task, and Task löschen asks about it.
TEST_F(TaskListCommands, ASingleTaskIsChosenByAnArrowKey) {
  DestroyProgramForms();
  GivenFile(TasksFile({{"1.1.2030", "einzig", true}}));
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  // The focus is set and awaited in the list so that the Down key goes to it.
  List()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return List()->hasFocus(); }));
  ASSERT_FALSE(Form1->btnDelTask->isEnabled());
  // With nothing selected, Down selects the only row.
  QTest::keyClick(List(), Qt::Key_Down);
  EXPECT_EQ(List()->Selected(), 0);
  EXPECT_TRUE(Form1->btnDelTask->isEnabled());
  EXPECT_TRUE(Form1->btnEditTask->isEnabled());
  EXPECT_TRUE(List()->Item(0).Checked) << "choosing it ticks nothing";
  FBoxes.Answer(TModalResult::mrYes);
  Form1->btnDelTask->click();
  // The Yes answered above removes the single row, leaving the list empty.
  EXPECT_EQ(List()->Count(), 0);
}

TEST_F(TaskListCommands, TickingARowInTheListChangesItsFlag) {
  // Row 1 starts unticked. The click lands 10 pixels in from the left edge of its column 0, where
  // the test expects the row's tick box.
  const QRect row = List()->visualRect(List()->model()->index(1, 0));
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
  EXPECT_TRUE(List()->Item(1).Checked);
}

TEST_F(TaskListCommands, CloseGuardAnswers) {
  const std::string fixture = TasksFile({{"1.1.2030", "alt", true}, {"2.1.2030", "älter", false}});
  // Yes adds the pending text with the picker's date before closing, so the saved file gains
  // "04.03.2027" on top and a [Settings] section. No closes without the text but still writes the
  // settings. Cancel keeps the window open and leaves the file as it was started.
  const struct {
    TModalResult answer;
    bool closed;
    std::string file;
  } cases[] = {
      {TModalResult::mrYes, true,
       "[Settings]\nAutoDeactivateTasks=0\n" + TasksFile({{"04.03.2027", "noch nicht hinzugefügt", true},
                                                          {"1.1.2030", "alt", true},
                                                          {"2.1.2030", "älter", false}})},
      {TModalResult::mrNo, true, "[Settings]\nAutoDeactivateTasks=0\n" + fixture},
      {TModalResult::mrCancel, false, fixture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    // Form1 is null here only after a closed case's DestroyProgramForms, so the next case starts
    // afresh on the same file and picker date.
    if (!Form1) {
      GivenFile(fixture);
      Start();
      Form1->DTPicker->SetDate(MakeDate(2027, 3, 4));
    }
    const std::size_t before = FBoxes.Boxes().size();
    Form1->edNewTask->setText("noch nicht hinzugefügt");
    FBoxes.Answer(c.answer);
    Form1->btnClose->click();
    ASSERT_EQ(FBoxes.Boxes().size(), before + 1);
    EXPECT_EQ(FBoxes.Boxes().back().Kind, TMsgDlgType::mtWarning);
    EXPECT_EQ(FBoxes.Boxes().back().Buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(Ended(), c.closed);
    // FileNow reads the file at this point, so each case checks what its own answer wrote.
    EXPECT_EQ(FileNow(), c.file);
    if (c.closed) {
      DestroyProgramForms();
    } else {
      EXPECT_TRUE(Form1->isVisible());
      EXPECT_EQ(Form1->edNewTask->text(), QString::fromUtf8("noch nicht hinzugefügt"));
    }
  }
}

TEST_F(TaskListCommands, CloseGuardIgnoresBlanksOnly) {
  // Spaces only count as nothing pending, so no box appears and the close goes ahead.
  Form1->edNewTask->setText("    ");
  Form1->btnClose->click();
  EXPECT_TRUE(FBoxes.Boxes().empty());
  EXPECT_TRUE(Ended());
}

// The reminder's Beenden ends the program where the main window is not in use.
TEST_F(TaskListCommands, CloseGuardAlsoGuardsTheReminderWindowsClose) {
  Form1->edNewTask->setText("x");
  // With the main window hidden, only the reminder window's close is left to end the program.
  Form1->Hide();
  FBoxes.Answer(TModalResult::mrCancel);
  // Called directly. The pending "x" still draws the warning, and Cancel keeps the program
  // running.
  Form2->btnCloseClick();
  EXPECT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_FALSE(Ended());
}

// The real boxes answer their underlined letters: "y" is Yes, "n" is No.
class TaskListCommandsRealBoxes : public TaskListCommands {
 protected:
  void SetUp() override {
    TaskListCommands::SetUp();
    // From here on the program shows real dialogs, so answers come from keys typed into them
    // instead of FBoxes.Answer.
    InstallMessageBoxDialogs();
  }
  // The user types `letter` into the next box once it is up.
  void TypeIntoNextBox(char letter) {
    // Queued before the click that opens the box. The zero-delay timer fires from the box's own
    // event loop, while that click has not yet returned.
    QTimer::singleShot(0, [letter] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      // The key goes to the box's focus widget where there is one, as a user's key would.
      QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, letter);
      // A box the letter left open answers Cancel, failing the test instead of hanging it.
      QTimer::singleShot(0, box, [box] { box->close(); });
    });
  }
};

TEST_F(TaskListCommandsRealBoxes, DeleteConfirmationAnswersItsLetters) {
  List()->SetSelected(1);
  TypeIntoNextBox('n');
  Form1->btnDelTask->click();
  EXPECT_EQ(List()->Count(), 2);
  // The No left no box open behind it.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  TypeIntoNextBox('y');
  Form1->btnDelTask->click();
  ASSERT_EQ(List()->Count(), 1);
  EXPECT_EQ(List()->Item(0).SubItem, "alt");
}

TEST_F(TaskListCommandsRealBoxes, CloseGuardAnswersItsLetters) {
  Form1->edNewTask->setText("offen");
  TypeIntoNextBox('n');
  Form1->btnClose->click();
  EXPECT_TRUE(Ended()) << "No: closing goes on";
  EXPECT_EQ(List()->Count(), 2) << "the typed text is dropped";

  // Restarted on a file of one task for the Yes case.
  DestroyProgramForms();
  GivenFile(TasksFile({{"1.1.2030", "alt", true}}));
  Start();
  Form1->DTPicker->SetDate(MakeDate(2027, 3, 4));
  Form1->edNewTask->setText("offen");
  TypeIntoNextBox('y');
  Form1->btnClose->click();
  EXPECT_TRUE(Ended()) << "Yes: added, then closed";
  // Yes added "offen" on top with the picker's date before the file was written.
  EXPECT_EQ(FileNow(), "[Settings]\nAutoDeactivateTasks=0\n" +
                           TasksFile({{"04.03.2027", "offen", true}, {"1.1.2030", "alt", true}}));
}

// F4 and Alt+Down drop the picker's calendar and leave its date; the task
// added next carries that date.
TEST_F(TaskListCommands, PickerKeysOpenTheCalendarAndKeepTheDate) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  TDateTimePicker* picker = Form1->DTPicker;
  picker->setFocus();
  picker->setCurrentSectionIndex(2);  // the year, which Alt+Down once stepped back
  for (const auto& [key, held] : {std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier)},
                                  std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
    QTest::keyClick(picker, key, held);
    // The Escape below goes to the popup's focus widget, which exists only once this assertion
    // holds.
    ASSERT_TRUE(picker->DroppedDown()) << key;
    QTest::keyClick(QApplication::activePopupWidget()->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(picker->DroppedDown()) << key;
  }
  Form1->edNewTask->setText("nach dem Kalender");
  Form1->btnAddTask->click();
  // The date set in SetUp survives both keys and both Escapes.
  EXPECT_EQ(List()->Item(0).Caption, "04.03.2027");
}

}  // namespace
