// The copies of one task a merge keeps: each side's change counts, the same
// change on both sides once.
#include "core/store/merge_counts.h"

#include <gtest/gtest.h>

namespace {

TEST(MergeCounts, TheSameChangeOnBothSidesCountsOnce) {
  const struct {
    const char* Name;
    std::size_t Base, Ours, Theirs, Kept;
  } cases[] = {
      {"nobody changed it", 1, 1, 1, 1},
      {"we added it", 0, 1, 0, 1},
      {"they added it", 0, 0, 1, 1},
      {"both added it", 0, 1, 1, 1},
      {"both added it, they twice", 0, 1, 2, 2},
      {"we took it away", 1, 0, 1, 0},
      {"they took it away", 1, 1, 0, 0},
      {"both took it away", 1, 0, 0, 0},
      {"both took one of two away", 2, 1, 1, 1},
      {"we took one of two, they both", 2, 1, 0, 0},
      {"we took it away, they added one more", 1, 0, 2, 1},
      {"we added one more, they took it away", 1, 2, 0, 1},
      {"never there", 0, 0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MergedCount(c.Base, c.Ours, c.Theirs), c.Kept) << c.Name;
}

}  // namespace
