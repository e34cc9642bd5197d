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

// A task that repeats or reminds ahead shows a mark after its date, and the
// rule in the date's tooltip; a value the program cannot read marks nothing.
TEST_F(Tooltips, ARuleShowsAsAMarkAndInTheDatesTooltip) {
  Stop();
  GivenFile(TasksFile({{"24.12.2030", "Anna", true},
                       {"31.01.2031", "Miete", true},
                       {"05.01.2031", "Zahnarzt", true},
                       {"06.01.2031", "kaputt", true},
                       {"07.01.2031", "schlicht", true}}) +
            "Repeat0=yearly\nAhead0=3\nRepeat1=monthly,31\nAhead2=1\nRepeat3=fortnightly\nAhead3=-2\n");
  Start();
  Form1->Show();
  TListView* list = Form1->LView;
  const struct {
    int row;
    const char *shown, *tip;
  } cases[] = {
      {0, "24.12.2030 \u21BB\u25F7", "Wiederholt sich jährlich; erinnert 3 Tage vorher"},
      {1, "31.01.2031 \u21BB", "Wiederholt sich monatlich"},
      {2, "05.01.2031 \u25F7", "Erinnert 1 Tag vorher"},
      {3, "06.01.2031", ""},
      {4, "07.01.2031", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cell(list, c.row, 0).data().toString(), QString::fromUtf8(c.shown)) << c.row;
    EXPECT_EQ(Cell(list, c.row, 0).data(Qt::ToolTipRole).toString(), QString::fromUtf8(c.tip)) << c.row;
    if (*c.tip) {
      EXPECT_EQ(TipAt(list, Cell(list, c.row, 0)), QString::fromUtf8(c.tip)) << c.row << ": as it shows";
    }
    EXPECT_EQ(Cell(list, c.row, 1).data(Qt::ToolTipRole).toString(), "") << c.row << ": the message's cell has none";
  }
  EXPECT_EQ(list->Item(0).Caption, "24.12.2030") << "the date itself has no mark";
}

}  // namespace
