// A text cut off in the task list or in the reminder window shows whole as
// a tooltip; a text that fits shows none.
#include "support/program_fixture.h"
#include "windows/kit/qt_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

const char kLong[] =
    "Zahnarzttermin um 15 Uhr in der Praxis am Marktplatz: Versichertenkarte, Bonusheft und die Überweisung "
    "mitnehmen, vorher nichts essen";

class Tooltips : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    GivenFile(TasksFile({{"16.12.2026 18:00", "kurz", true},
                         {"1.1.2030", kLong, true},
                         {"15.12.2026", kLong, true},
                         {"14.12.2026", "Müll", true}}));
    Start();
    Form1->Show();
    // No tip of an earlier test is left. (Qt's QTRY_ macros return quietly
    // inside a gtest test when they time out, so the wait is asserted here.)
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
  }
  // The tip the user sees while resting the mouse on the cell, or "" for none.
  static QString TipAt(QAbstractItemView* view, const QModelIndex& cell) {
    const QPoint at = view->visualRect(cell).center();
    QHelpEvent hover(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &hover);
    if (!QToolTip::isVisible()) return {};
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    return shown.toPlainText();
  }
  static QModelIndex Cell(const QAbstractItemView* view, int row, int column) {
    return view->model()->index(row, column);
  }
};

TEST_F(Tooltips, ShortTextsShowNone) {
  TListView* list = Form1->LView;
  EXPECT_EQ(TipAt(list, Cell(list, 0, 1)), "") << "kurz";
  EXPECT_EQ(TipAt(list, Cell(list, 1, 0)), "") << "1.1.2030";
  EXPECT_EQ(TipAt(Form2->MsgLB, Cell(Form2->MsgLB, 1, 0)), "") << "14.12.2026 - Müll";
}

TEST_F(Tooltips, ACutMessageShowsWhole) {
  TListView* list = Form1->LView;
  EXPECT_EQ(TipAt(list, Cell(list, 1, 1)), QString::fromUtf8(kLong));
}

TEST_F(Tooltips, ACutDateShowsWhole) {
  TListView* list = Form1->LView;
  EXPECT_EQ(TipAt(list, Cell(list, 0, 0)), "16.12.2026 18:00");
}

TEST_F(Tooltips, ACutReminderLineShowsWhole) {
  ASSERT_EQ(ReminderLines().size(), 2);
  EXPECT_EQ(TipAt(Form2->MsgLB, Cell(Form2->MsgLB, 0, 0)), "15.12.2026 - " + QString::fromUtf8(kLong));
}

// Markup in a message is text like any other.
TEST_F(Tooltips, AMessageThatLooksLikeMarkupShowsAsTyped) {
  const QString typed = "<b>fett</b> & <i>schräg</i> " + QString::fromUtf8(kLong);
  Session->SetMessage(Session->Tasks()[0].Id, ToUtf8(typed));
  EXPECT_EQ(TipAt(Form1->LView, Cell(Form1->LView, 0, 1)), typed);
}

}  // namespace
