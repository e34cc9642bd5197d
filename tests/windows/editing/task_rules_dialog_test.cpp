// The edit dialog's rules: "Wiederholen" and "Erinnern ab … Tage vorher",
// shown from the task, set on OK, reached by their Alt letters and in Tab
// order; and the lines of a task listed ahead as the reminder window shows
// them.
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace {

// Row 0 carries rules the dialog can read, yearly and three days ahead; row 1 carries a repeat
// word that is not among the dialog's choices and a day count that is not a number, so the tests
// can see what happens to values the dialog cannot show.
class TaskRulesDialog : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    GivenFile(TasksFile({{"24.12.2030", "Anna", true}, {"06.01.2031", "kaputt", true}}) +
              "Repeat0=yearly\nAhead0=3\nRepeat1=fortnightly\nAhead1=drei\n");
    Start();
  }
  // Captures the combo text and spin value the dialog opened with before inDialog changes them, so
  // a test checks both what was shown and what OK stored; the result is EditRow's, which every
  // test asserts true.
  bool Edit(int row, const std::function<void()>& inDialog) {
    return EditRow(row, [&] {
      FShownRepeat = fmEditTask->cmbRepeat->currentText();
      FShownAhead = fmEditTask->seAhead->value();
      inDialog();
    });
  }
  // Saves the session first so the file holds the dialog's changes, then cuts everything before
  // "TaskCount=" so comparisons see only the task keys; without that key, substr gets npos and
  // throws std::out_of_range.
  std::string TaskKeys() {
    Session->Save();
    const std::string text = FileNow();
    return text.substr(text.find("TaskCount="));
  }
  QString FShownRepeat;
  // Starts at -1, below the spin box's minimum of 0, so a value still at -1 means the dialog was
  // never read.
  int FShownAhead = -1;
};

TEST_F(TaskRulesDialog, ListsTheChoices) {
  QStringList choices;
  // Collects the item texts in index order, so the indexes used below map to them: 0 "nie", 2
  // "wöchentlich", 3 "monatlich".
  for (int i = 0; i < fmEditTask->cmbRepeat->count(); ++i) choices << fmEditTask->cmbRepeat->itemText(i);
  EXPECT_EQ(choices, (QStringList{"nie", "täglich", "wöchentlich", "monatlich", "jährlich"}));
  EXPECT_EQ(fmEditTask->seAhead->minimum(), 0);
  EXPECT_EQ(fmEditTask->seAhead->maximum(), 366);
}

TEST_F(TaskRulesDialog, ShowsTheTasksRulesAndOkSetsTheChangedOnes) {
  ASSERT_TRUE(Edit(0, [] {
    // Index 3 is "monatlich", which is stored as "monthly"; the spin value 5 replaces the stored
    // 3.
    fmEditTask->cmbRepeat->setCurrentIndex(3);
    fmEditTask->seAhead->setValue(5);
    fmEditTask->btnOK->click();
  }));
  // Repeat0=yearly and Ahead0=3 from the file reach the dialog as "jährlich" and 3.
  EXPECT_EQ(FShownRepeat, "jährlich");
  EXPECT_EQ(FShownAhead, 3);
  EXPECT_EQ(TaskKeys(),
            "TaskCount=2\nDate0=24.12.2030\nMessage0=Anna\nEnabled0=1\nRepeat0=monthly\nAhead0=5\nDate1=06.01.2031\n"
            "Message1=kaputt\nEnabled1=1\nRepeat1=fortnightly\nAhead1=drei\n");
  // Choosing "nie" and 0 days removes the Repeat0 and Ahead0 keys instead of writing them, while
  // row 1 keeps its keys unchanged.
  ASSERT_TRUE(Edit(0, [] {
    fmEditTask->cmbRepeat->setCurrentIndex(0);
    fmEditTask->seAhead->setValue(0);
    fmEditTask->btnOK->click();
  }));
  EXPECT_EQ(TaskKeys(),
            "TaskCount=2\nDate0=24.12.2030\nMessage0=Anna\nEnabled0=1\nDate1=06.01.2031\nMessage1=kaputt\nEnabled1=1\n"
            "Repeat1=fortnightly\nAhead1=drei\n");
}

TEST_F(TaskRulesDialog, ValuesItCannotReadShowAsNoneAndStayUntilChanged) {
  // Only the message changes; the unreadable "fortnightly" and "drei" must come back out of the
  // file as they went in.
  ASSERT_TRUE(Edit(1, [] {
    fmEditTask->edEditTimer->setText("kaputt, bearbeitet");
    fmEditTask->btnOK->click();
  }));
  // Values the dialog cannot read open as the first choice "nie" and the spin minimum 0.
  EXPECT_EQ(FShownRepeat, "nie");
  EXPECT_EQ(FShownAhead, 0);
  EXPECT_NE(TaskKeys().find("Message1=kaputt, bearbeitet\nEnabled1=1\nRepeat1=fortnightly\nAhead1=drei\n"),
            std::string::npos);
  ASSERT_TRUE(Edit(1, [] {
    // Changing only the repeat rewrites Repeat1 as "weekly"; Ahead1 keeps "drei" because the spin
    // box was left alone.
    fmEditTask->cmbRepeat->setCurrentIndex(2);
    fmEditTask->btnOK->click();
  }));
  EXPECT_NE(TaskKeys().find("Enabled1=1\nRepeat1=weekly\nAhead1=drei\n"), std::string::npos) << FileNow();
}

TEST_F(TaskRulesDialog, AltLettersAndTabOrder) {
  QStringList order;
  ASSERT_TRUE(Edit(0, [&] {
    // Alt shortcuts reach only the active window, so the key clicks below would be lost if the
    // dialog never became active.
    if (!QTest::qWaitForWindowActive(fmEditTask)) ADD_FAILURE() << "the dialog never became active";
    // Sent to the message field; the label "&Wiederholen:" passes focus to the combo box it
    // labels.
    QTest::keyClick(fmEditTask->edEditTimer, 'w', Qt::AltModifier);  // "&Wiederholen:"
    if (!QTest::qWaitFor([] { return fmEditTask->cmbRepeat->hasFocus(); }, 5000)) ADD_FAILURE() << "Alt+W";
    QTest::keyClick(fmEditTask->cmbRepeat, 'e', Qt::AltModifier);  // "&Erinnern ab:"
    if (!QTest::qWaitFor([] { return fmEditTask->seAhead->hasFocus(); }, 5000)) ADD_FAILURE() << "Alt+E";
    // The walk starts from the message field, so it does not appear in the order collected below.
    fmEditTask->edEditTimer->setFocus();
    // The date picker's fields take a Tab each before the next control does.
    for (int i = 0; i < 10 && (order.isEmpty() || order.back() != "btnCancel"); ++i) {
      // Each Tab goes to whichever widget has focus now, so it follows the real Tab order.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* at = QApplication::focusWidget();
      // isAncestorOf lets a focused inner field of a control, such as one of the date picker's
      // fields, count under that control's name.
      const std::pair<const char*, QWidget*> controls[] = {
          {"edEditTimer", fmEditTask->edEditTimer}, {"dtpEditTimer", fmEditTask->dtpEditTimer},
          {"cmbRepeat", fmEditTask->cmbRepeat},     {"seAhead", fmEditTask->seAhead},
          {"cbTimActive", fmEditTask->cbTimActive}, {"btnOK", fmEditTask->btnOK},
          {"btnCancel", fmEditTask->btnCancel}};
      // A focused widget outside this table is recorded as "other", which breaks the expected
      // order.
      QString name = "other";
      for (const auto& [controlName, control] : controls)
        if (at == control || control->isAncestorOf(at)) name = controlName;
      // Repeated names collapse into one entry, so several Tabs through the picker's fields record
      // "dtpEditTimer" once; the loop stops at btnCancel or after 10 Tabs.
      if (order.isEmpty() || order.back() != name) order << name;
    }
    fmEditTask->btnCancel->click();
  }));
  EXPECT_EQ(order, (QStringList{"dtpEditTimer", "cmbRepeat", "seAhead", "cbTimActive", "btnOK", "btnCancel"}));
}

// The reminder window's lines of tasks listed ahead, at 16.12.2026 10:00.
class AheadLines : public ProgramFixture {};

TEST_F(AheadLines, SayHowFarOffTheDayIs) {
  GivenFile(TasksFile({{"19.12.2026", "Geburtstag Anna", true},
                       {"17.12.2026", "Müll", true},
                       {"16.12.2026 18:00", "Zahnarzt", true},
                       {"16.12.2026", "heute fällig", true}}) +
            "Ahead0=3\nAhead1=3\nAhead2=1\nAhead3=2\n");
  Start();
  // The clock stands at 16.12.2026: 19.12 with three days ahead reads "in 3 Tagen", 17.12 reads
  // "morgen", and 18:00 today reads "heute" with its time; the day-only task of today has no
  // distance word, so its line is date and message only.
  EXPECT_EQ(ReminderLines(), (QStringList{"19.12.2026 - in 3 Tagen: Geburtstag Anna", "17.12.2026 - morgen: Müll",
                                          "16.12.2026 18:00 - heute: Zahnarzt", "16.12.2026 - heute fällig"}));
}

}  // namespace
