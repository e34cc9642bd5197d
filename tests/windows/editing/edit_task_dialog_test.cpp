/*
 * Drives the edit-task dialog from the main window's list. The fixture loads four tasks and starts
 * the program, then each test opens one row through Edit, acts in the dialog as a user would, and
 * checks what the row holds afterwards. Edit also records what the dialog showed on opening, so a
 * test can check both the values offered and their effect. Rows 1 and 2 carry date texts the
 * dialog turns away; row 3 is the plain case that most tests change or leave alone.
 */
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <utility>
#include <vector>

namespace {

class EditTaskDialog : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // Row 0's two-digit year comes out as 2098. Row 1's date sits in brackets and row 2's has a
    // time, and both fail as dates (see the date-text test). Row 3 is a plain date.
    GivenFile(TasksFile({{"1.11.98", "Welcome to Nudgel 2.0!", false},
                         {"(1.1.2020)", "geparkt", true},
                         {"5.1.2030 10:00", "mit Uhrzeit", true},
                         {"24.12.2030", "Weihnachten", true}}));
    Start();
  }
  // Opens the dialog for `row`; `inDialog` runs once it is up, as the user would act.
  bool Edit(int row, const std::function<void()>& inDialog) {
    return EditRow(row, [&] {
      // Captured before inDialog runs, so these are the values the dialog put up, not the ones the
      // test sets afterwards.
      FShown = {fmEditTask->dtpEditTimer->Date(), fmEditTask->edEditTimer->text(),
                fmEditTask->cbTimActive->isChecked()};
      inDialog();
    });
  }
  TListItem Row(int i) const { return Form1->LView->Item(i); }
  // What the dialog showed for the row opened last; each call to Edit that reaches the dialog
  // overwrites it.
  struct {
    TDate date;
    QString message;
    bool active;
  } FShown;
};

TEST_F(EditTaskDialog, ShowsTheRowTickedAndOkAppliesIt) {
  // OK without changes still writes the row back, so the caption "1.11.98" returns reformatted as
  // "01.11.2098".
  ASSERT_TRUE(Edit(0, [] { fmEditTask->btnOK->click(); }));
  EXPECT_EQ(FShown.date, MakeDate(2098, 11, 1));
  EXPECT_EQ(FShown.message, "Welcome to Nudgel 2.0!");
  EXPECT_TRUE(FShown.active) << "opened for editing, offered enabled";
  EXPECT_EQ(Row(0).Caption, "01.11.2098") << "the date text becomes the short date";
  EXPECT_TRUE(Row(0).Checked);
  EXPECT_EQ(Form1->LView->Count(), 4);
}

TEST_F(EditTaskDialog, ChangesReachTheRowInPlace) {
  ASSERT_TRUE(Edit(3, [] {
    fmEditTask->dtpEditTimer->SetDate(MakeDate(2031, 1, 6));
    fmEditTask->edEditTimer->setText("");
    fmEditTask->cbTimActive->setChecked(false);
    // Return in the message field ends the dialog as OK would, carrying all three changes.
    QTest::keyClick(fmEditTask->edEditTimer, Qt::Key_Return);
  }));
  EXPECT_EQ(Row(3).Caption, "06.01.2031");
  EXPECT_EQ(Row(3).SubItem, "") << "an empty message is accepted";
  EXPECT_FALSE(Row(3).Checked);
  // The count stays at 4: editing changes a row and never adds one.
  EXPECT_EQ(Form1->Caption(), "Nudgel 2 - [4 Task(s)]");
}

TEST_F(EditTaskDialog, AltWithALetterTypesNothingButItsShortcutAnswers) {
  bool unticked = false;
  ASSERT_TRUE(Edit(3, [&] {
    // Alt shortcuts only reach an active window. ADD_FAILURE reports the problem but lets the
    // callback go on, so the Return below still ends the dialog.
    if (!QTest::qWaitForWindowActive(fmEditTask)) ADD_FAILURE() << "the dialog never became active";
    QTest::keyClick(fmEditTask->edEditTimer, '!');
    QTest::keyClick(fmEditTask->edEditTimer, 'x', Qt::AltModifier);  // no control has it
    QTest::keyClick(fmEditTask->edEditTimer, 'l', Qt::AltModifier);  // the main window's, not this one's
    QTest::keyClick(fmEditTask->edEditTimer, 'a', Qt::AltModifier);  // "Task &aktiviert"
    // The shortcut clicks the check box a moment after the key, so this polls for up to 5 s
    // instead of reading the box at once.
    unticked = QTest::qWaitFor([] { return !fmEditTask->cbTimActive->isChecked(); }, 5000);
    QTest::keyClick(fmEditTask->edEditTimer, Qt::Key_Return);
  }));
  EXPECT_TRUE(unticked);
  // Only the '!' reached the text, giving "Weihnachten" plus "!"; Alt+x and Alt+l typed nothing.
  EXPECT_EQ(Row(3).SubItem, "Weihnachten!");
  EXPECT_FALSE(Row(3).Checked);
}

TEST_F(EditTaskDialog, CancelChangesNothing) {
  const std::function<void()> ways[] = {
      [] { fmEditTask->btnCancel->click(); },
      [] { QTest::keyClick(fmEditTask->edEditTimer, Qt::Key_Escape); },
      [] { fmEditTask->close(); },
  };
  // Every way makes the same changes to the same row. The row is checked after each round, so a
  // cancel that leaked shows up in its own round.
  for (const auto& cancel : ways) {
    ASSERT_TRUE(Edit(3, [&] {
      fmEditTask->edEditTimer->setText("geändert");
      fmEditTask->cbTimActive->setChecked(false);
      fmEditTask->dtpEditTimer->SetDate(MakeDate(2040, 1, 1));
      cancel();
    }));
    EXPECT_EQ(Row(3).Caption, "24.12.2030");
    EXPECT_EQ(Row(3).SubItem, "Weihnachten");
    EXPECT_TRUE(Row(3).Checked);
  }
}

TEST_F(EditTaskDialog, DateTextThatIsNoDateShowsTheErrorAndOpensNothing) {
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    const TListItem before = Row(row);
    // Taking the count first lets the check demand exactly one new box per row.
    const std::size_t boxes = FBoxes.Boxes().size();
    EXPECT_FALSE(Edit(row, [] { fmEditTask->btnOK->click(); }));
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
    // The message quotes the caption as it stands, e.g. "'(1.1.2020)' is not a valid date." for
    // row 1.
    EXPECT_EQ(FBoxes.Boxes().back().Text, "'" + before.Caption + "' is not a valid date.");
    EXPECT_EQ(FBoxes.Boxes().back().Caption, "Nudgel");
    EXPECT_EQ(Row(row).Caption, before.Caption);
    EXPECT_EQ(Row(row).SubItem, before.SubItem);
    EXPECT_EQ(Row(row).Checked, before.Checked);
  }
}

TEST_F(EditTaskDialog, DoubleClickOpensTheSelectedRowOnly) {
  // With the selection cleared, a double-click into the list must leave the dialog hidden.
  Form1->LView->SetSelected(-1);
  QTest::mouseDClick(Form1->LView->viewport(), Qt::LeftButton, {}, QPoint(200, 120));
  EXPECT_FALSE(fmEditTask->isVisible());
  bool opened = false;
  Form1->LView->SetSelected(3);
  QTimer user;
  user.setSingleShot(true);
  // The zero-delay timer runs from the next event loop, which is the dialog's own if the
  // double-click opens it and waits on it. There it records whether the dialog is visible, then
  // cancels so the double-click returns.
  QObject::connect(&user, &QTimer::timeout, [&] {
    opened = fmEditTask->isVisible();
    fmEditTask->btnCancel->click();
  });
  user.start(0);
  // Row 3's second column, so the double-click lands on the row just selected.
  const QRect row = Form1->LView->visualRect(Form1->LView->model()->index(3, 1));
  QTest::mouseDClick(Form1->LView->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_TRUE(opened);
}

// F4 and Alt+Down drop the calendar, Esc there closes only the calendar,
// and the date stays as it was.
TEST_F(EditTaskDialog, PickerKeysOpenTheCalendarAndKeepTheDate) {
  std::vector<bool> dropped, closed, dialogOpen;
  ASSERT_TRUE(Edit(3, [&] {
    TDateTimePicker* picker = fmEditTask->dtpEditTimer;
    picker->setFocus();
    // Section 2 is made current so that an Alt+Down taken as a step key would change the date. The
    // final caption check would catch that: 24.12.2030 must come back unchanged.
    picker->setCurrentSectionIndex(2);
    for (const auto& [key, held] : {std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier)},
                                    std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
      QTest::keyClick(picker, key, held);
      dropped.push_back(picker->DroppedDown());
      // Escape goes to the calendar popup's focus widget. If no popup came up, nothing is sent,
      // and closed just records the picker's state.
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup->focusWidget(), Qt::Key_Escape);
      closed.push_back(!picker->DroppedDown());
      dialogOpen.push_back(fmEditTask->isVisible());
    }
    fmEditTask->btnOK->click();
  }));
  // Each vector holds one entry per key, F4 first, then Alt+Down.
  EXPECT_EQ(dropped, (std::vector<bool>{true, true}));
  EXPECT_EQ(closed, (std::vector<bool>{true, true}));
  EXPECT_EQ(dialogOpen, (std::vector<bool>{true, true})) << "Esc in the calendar leaves the dialog open";
  EXPECT_EQ(Row(3).Caption, "24.12.2030");
}

}  // namespace
