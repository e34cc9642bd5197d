#include "platform/forms/list_view.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ListView, RowsChecksAndChangeNotifications) {
  TListView list(nullptr);
  list.AddColumn("Datum", 80);
  list.AddColumn("Meldung", 378);
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  list.Append({{"a", "1", true}, {"b", "2", false}});
  list.Insert(0, {"top", "0", true});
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
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Selected(), -1);
  EXPECT_EQ(list.Item(1).Caption, "b");
}

TEST(ListView, ManyRowsInOneStep) {
  TListView list(nullptr);
  list.AddColumn("Datum", 80);
  std::vector<TListItem> rows(100000, TListItem{"1.1.2030", "x", true});
  list.Append(std::move(rows));
  EXPECT_EQ(list.Count(), 100000);
  EXPECT_EQ(list.model()->rowCount(), 100000);
}

}  // namespace
