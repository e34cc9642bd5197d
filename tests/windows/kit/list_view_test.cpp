#include "windows/kit/list_view.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Rows as a program keeps them, behind the view: it changes them and
// tells the view.
class VectorRows : public TListViewRows {
 public:
  std::vector<TListItem> Items;
  TListView* View = nullptr;

  int Count() const override { return int(Items.size()); }
  TListItem Item(int index) const override { return Items[std::size_t(index)]; }
  QString Text(int index, int column, qsizetype characters) const override {
    const TListItem& item = Items[std::size_t(index)];
    return (column == 0 ? item.Caption : item.SubItem).left(characters);
  }
  bool Checked(int index) const override { return Items[std::size_t(index)].Checked; }
  void SetChecked(int index, bool checked) override {
    Items[std::size_t(index)].Checked = checked;
    View->RowChanged(index);
  }
  void Insert(int index, const TListItem& item) {
    Items.insert(Items.begin() + index, item);
    View->RowInserted(index);
  }
  void Delete(int index) {
    Items.erase(Items.begin() + index);
    View->RowRemoved(index);
  }
  void SetCaption(int index, const QString& caption) {
    Items[std::size_t(index)].Caption = caption;
    View->RowChanged(index);
  }
};

// A list view over the rows, with the program's two columns.
struct ShownList {
  explicit ShownList(std::vector<TListItem> items = {}) {
    Rows.Items = std::move(items);
    Rows.View = &List;
    List.SetRows(&Rows);
    List.AddColumn("Datum", 80);
    List.AddColumn("Meldung", 378);
  }
  VectorRows Rows;
  TListView List{nullptr};
};

TEST(ListView, RowsChecksAndChangeNotifications) {
  ShownList shown({{"a", "1", true}, {"b", "2", false}});
  TListView& list = shown.List;
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  shown.Rows.Insert(0, {"top", "0", true});
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(0).Caption, "top");
  EXPECT_EQ(list.model()->data(list.model()->index(2, 1)).toString(), "2");
  EXPECT_EQ(list.model()->data(list.model()->index(2, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

  changes = 0;
  list.SetSelected(1);
  EXPECT_EQ(list.Selected(), 1);
  EXPECT_GE(changes, 1);
  changes = 0;
  list.model()->setData(list.model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);  // the user ticks it
  EXPECT_TRUE(list.Item(2).Checked);
  EXPECT_EQ(changes, 1);
  list.SetChecked(2, true);
  EXPECT_EQ(changes, 1) << "no change, no notification";
  shown.Rows.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Selected(), -1);
  EXPECT_EQ(list.Item(1).Caption, "b");
  EXPECT_EQ(shown.Rows.Items[1].Caption, "b") << "the rows are the program's";
}

// Every change of a row, from the code or the user, tells the owner once;
// what changes nothing tells nothing.
TEST(ListView, EachChangeNotifiesOnce) {
  const struct {
    const char* name;
    std::function<void(TListView&, VectorRows&)> change;
    int notifications;
  } cases[] = {
      {"insert at the top",
       [](TListView&, VectorRows& r) {
         r.Insert(0, {"neu", "n", true});
       },
       1},
      {"insert at the end",
       [](TListView&, VectorRows& r) {
         r.Insert(2, {"neu", "n", true});
       },
       1},
      {"the rows changed behind the view", [](TListView& l, VectorRows&) { l.RowsChanged(); }, 1},
      {"set a caption", [](TListView&, VectorRows& r) { r.SetCaption(1, "x"); }, 1},
      {"tick a row", [](TListView& l, VectorRows&) { l.SetChecked(1, true); }, 1},
      {"tick a ticked row", [](TListView& l, VectorRows&) { l.SetChecked(0, true); }, 0},
      {"the user unticks a row",
       [](TListView& l, VectorRows&) { l.model()->setData(l.model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole); },
       1},
      {"select a row", [](TListView& l, VectorRows&) { l.SetSelected(1); }, 1},
      {"select nothing, nothing selected", [](TListView& l, VectorRows&) { l.SetSelected(-1); }, 0},
      {"delete a row", [](TListView&, VectorRows& r) { r.Delete(0); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShownList shown({{"a", "1", true}, {"b", "2", false}});
    TListView& list = shown.List;
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    c.change(list, shown.Rows);
    EXPECT_EQ(changes, c.notifications);
  }
}

TEST(ListView, SelectionMovesWithItsRowWhenARowIsInsertedAbove) {
  ShownList shown({{"a", "1", true}, {"b", "2", true}});
  TListView& list = shown.List;
  list.SetSelected(1);
  int selectedWhenNotified = -2;
  list.OnChange = [&] { selectedWhenNotified = list.Selected(); };
  shown.Rows.Insert(0, {"neu", "n", true});
  EXPECT_EQ(list.Selected(), 2);
  EXPECT_EQ(selectedWhenNotified, 2) << "the owner sees the selection as it is after the insert";
}

// Rows that came or went behind the view: it shows them all anew, and
// rows that only changed keep the selection.
TEST(ListView, RowsChangedBehindTheView) {
  ShownList shown({{"a", "1", true}, {"b", "2", true}});
  TListView& list = shown.List;
  list.SetSelected(1);
  shown.Rows.Items[1].Checked = false;
  list.RowsChanged();
  EXPECT_EQ(list.model()->data(list.model()->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(list.Selected(), 1);
  for (int i = 0; i < 100000; ++i) shown.Rows.Items.push_back({"1.1.2030", "x", true});
  list.RowsChanged();
  EXPECT_EQ(list.Count(), 100002);
  EXPECT_EQ(list.model()->rowCount(), 100002);
}

}  // namespace

namespace {

// The list in its window with the keyboard: its first row is the current
// one then, though not selected.
void Focus(TListView& list) {
  list.show();
  QApplication::setActiveWindow(&list);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  list.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.hasFocus(); }));
}

// The keys that move the current row, each on a list of one row: nowhere to
// move, yet the row is chosen, so the commands on the selected task work
// without a mouse.
TEST(ListView, AnArrowKeySelectsASingleRow) {
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp}) {
    ShownList shown({{"a", "1", true}});
    TListView& list = shown.List;
    Focus(list);
    ASSERT_EQ(list.Selected(), -1);
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    QTest::keyClick(&list, key);
    EXPECT_EQ(list.Selected(), 0) << key;
    EXPECT_GE(changes, 1) << key;
    EXPECT_TRUE(list.Item(0).Checked) << key << ": the arrow ticks nothing";
  }
}

TEST(ListView, AnArrowKeyStillMovesOnALongerList) {
  ShownList shown({{"a", "1", true}, {"b", "2", true}});
  TListView& list = shown.List;
  Focus(list);
  QTest::keyClick(&list, Qt::Key_Down);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.Selected(), 1);
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(list.Selected(), 0);
}

// A screen reader hears of every row's check box, ticked or not.
TEST(ListView, EveryRowIsCheckableForAScreenReader) {
  ShownList shown({{"a", "1", true}, {"b", "2", false}});
  TListView& list = shown.List;
  list.show();
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
  ASSERT_NE(view, nullptr);
  QAccessibleTableInterface* table = view->tableInterface();
  ASSERT_NE(table, nullptr);
  for (int row = 0; row < 2; ++row) {
    QAccessibleInterface* cell = table->cellAt(row, 0);
    ASSERT_NE(cell, nullptr) << row;
    EXPECT_TRUE(cell->state().checkable) << row;
    EXPECT_EQ(bool(cell->state().checked), row == 0) << row;
    EXPECT_EQ(cell->text(QAccessible::Description),
              row == 0 ? "Kontrollkästchen, aktiviert" : "Kontrollkästchen, nicht aktiviert")
        << row;
  }
}

}  // namespace
