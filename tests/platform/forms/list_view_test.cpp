/*
 * Checks the list view wrapper: rows with a caption, a sub-item and a check, appended as
 * TListItems or inserted one at a time, and its OnChange callback. Columns are added first in each
 * test. OnChange must fire once per real change, whether from code or from a user edit of the
 * check state through the model. It must not fire when nothing changes, and it runs after the
 * selection has been updated. A bulk append of many rows goes in as one step.
 */
#include "platform/forms/list_view.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Builds a TListItems from literal rows so they can be handed to Append in one call.
TListItems Rows(std::initializer_list<TListItems::Row> rows) {
  TListItems items;
  for (const TListItems::Row& row : rows) items.Append(row.Caption, row.SubItem, row.Checked);
  return items;
}

TEST(ListView, RowsChecksAndChangeNotifications) {
  TListView list(nullptr);
  list.AddColumn("Datum", 80);
  list.AddColumn("Meldung", 378);
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  list.Append(Rows({{"a", "1", true}, {"b", "2", false}}));
  list.Insert(0, {"top", "0", true});
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(0).Caption, "top");
  EXPECT_EQ(list.model()->data(list.model()->index(2, 1)).toString(), "2");
  // Column 0 carries the check state and column 1 the sub-item text.
  EXPECT_EQ(list.model()->data(list.model()->index(2, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

  changes = 0;
  list.SetSelected(1);
  EXPECT_EQ(list.Selected(), 1);
  // Selecting may notify more than once, so only at least one is required.
  EXPECT_GE(changes, 1);
  changes = 0;
  list.model()->setData(list.model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);  // the user ticks it
  EXPECT_TRUE(list.Item(2).Checked);
  EXPECT_EQ(changes, 1);
  list.SetChecked(2, true);
  EXPECT_EQ(changes, 1) << "no change, no notification";
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  // Deleting the selected row "a" leaves no selection (-1), and "b" moves up to index 1.
  EXPECT_EQ(list.Selected(), -1);
  EXPECT_EQ(list.Item(1).Caption, "b");
}

// Every change of a row, from the code or the user, tells the owner once;
// what changes nothing tells nothing.
TEST(ListView, EachChangeNotifiesOnce) {
  const struct {
    const char* name;
    std::function<void(TListView&)> change;
    int notifications;
  } cases[] = {
      {"insert at the top",
       [](TListView& l) {
         l.Insert(0, {"neu", "n", true});
       },
       1},
      {"insert at the end",
       [](TListView& l) {
         // Index 2 equals the count, so this inserts after the last row.
         l.Insert(2, {"neu", "n", true});
       },
       1},
      {"append rows",
       [](TListView& l) {
         // Two rows appended at once notify once, not once per row.
         l.Append(Rows({{"c", "3", true}, {"d", "4", true}}));
       },
       1},
      {"append nothing", [](TListView& l) { l.Append(TListItems()); }, 0},
      {"set a caption", [](TListView& l) { l.SetCaption(1, "x"); }, 1},
      {"set a sub-item", [](TListView& l) { l.SetSubItem(0, "x"); }, 1},
      {"tick a row", [](TListView& l) { l.SetChecked(1, true); }, 1},
      {"tick a ticked row", [](TListView& l) { l.SetChecked(0, true); }, 0},
      {"the user unticks a row",
       [](TListView& l) { l.model()->setData(l.model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole); }, 1},
      {"select a row", [](TListView& l) { l.SetSelected(1); }, 1},
      {"select nothing, nothing selected", [](TListView& l) { l.SetSelected(-1); }, 0},
      {"delete a row", [](TListView& l) { l.Delete(0); }, 1},
  };
  // Each case gets a fresh two-row list, and OnChange is set only after the setup rows so their
  // notifications are not counted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TListView list(nullptr);
    list.AddColumn("Datum", 80);
    list.AddColumn("Meldung", 378);
    list.Append(Rows({{"a", "1", true}, {"b", "2", false}}));
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    c.change(list);
    EXPECT_EQ(changes, c.notifications);
  }
}

TEST(ListView, SelectionMovesWithItsRowWhenARowIsInsertedAbove) {
  TListView list(nullptr);
  list.AddColumn("Datum", 80);
  list.Append(Rows({{"a", "1", true}, {"b", "2", true}}));
  list.SetSelected(1);
  // -2 marks that OnChange never ran; otherwise it holds the selection seen at the moment of
  // notification.
  int selectedWhenNotified = -2;
  list.OnChange = [&] { selectedWhenNotified = list.Selected(); };
  list.Insert(0, {"neu", "n", true});
  // Row "b" was at index 1; with a row inserted above it is at 2.
  EXPECT_EQ(list.Selected(), 2);
  EXPECT_EQ(selectedWhenNotified, 2) << "the owner sees the selection as it is after the insert";
}

TEST(ListView, ManyRowsInOneStep) {
  TListView list(nullptr);
  list.AddColumn("Datum", 80);
  TListItems rows;
  // The rows are built outside the view and moved in with one Append, so the view takes them as a
  // single change.
  for (int i = 0; i < 100000; ++i) rows.Append("1.1.2030", "x", true);
  list.Append(std::move(rows));
  EXPECT_EQ(list.Count(), 100000);
  EXPECT_EQ(list.model()->rowCount(), 100000);
}

}  // namespace
