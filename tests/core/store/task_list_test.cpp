#include "support/stored_rows.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Where each task stands, asked by who it is.
std::vector<std::optional<std::size_t>> RowsOfIds(const TaskList& list, const std::vector<TaskId>& ids) {
  std::vector<std::optional<std::size_t>> rows;
  for (const TaskId id : ids) rows.push_back(list.IndexOf(id));
  return rows;
}

// A task is found by who it is wherever it went: after inserts at the top
// and in between, appends and deletes, looked up before and after each.
TEST(TaskList, ATaskIsFoundByItsIdAfterInsertsAndDeletes) {
  for (const bool askedFirst : {false, true}) {
    SCOPED_TRACE(askedFirst ? "asked before the changes" : "first asked after them");
    TaskList list = ItemsOf({{"1.1.2030", "a", true}, {"2.1.2030", "b", true}, {"3.1.2030", "c", true}});
    const TaskId a = list[0].Id, b = list[1].Id, c = list[2].Id;
    if (askedFirst) {
      ASSERT_EQ(RowsOfIds(list, {a, b, c}), (std::vector<std::optional<std::size_t>>{0, 1, 2}));
    }
    list.Insert(0, "4.1.2030", "d", true);
    const TaskId d = list[0].Id;
    list.Insert(2, "5.1.2030", "e", true);  // d a e b c
    const TaskId e = list[2].Id;
    list.Erase(3);                       // d a e c
    list.Append("6.1.2030", "f", true);  // d a e c f
    const TaskId f = list[4].Id;
    list.Erase(0);  // a e c f
    EXPECT_EQ(RowsOfIds(list, {a, b, c, d, e, f}),
              (std::vector<std::optional<std::size_t>>{0, std::nullopt, 2, std::nullopt, 1, 3}));
    EXPECT_EQ(list.IndexOf(0), std::nullopt) << "no task is none";
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list.IndexOf(list[i].Id), i);
  }
}

// A list made from another keeps its tasks' ids in any order (a merge puts
// the other program's first): each is found all the same.
TEST(TaskList, TasksKeptInAnotherOrderAreFound) {
  const TaskList first = ItemsOf({{"1.1.2030", "a", true}, {"2.1.2030", "b", true}, {"3.1.2030", "c", true}});
  TaskList turned;
  for (std::size_t i = first.size(); i-- > 0;) turned.Append(first[i]);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(turned.IndexOf(first[i].Id), first.size() - 1 - i);
  turned.Insert(1, first[0]);  // a copy of a task, with its id: one of the two is found
  const std::optional<std::size_t> row = turned.IndexOf(first[0].Id);
  ASSERT_TRUE(row);
  EXPECT_EQ(turned[*row].Id, first[0].Id);
}

}  // namespace
