/*
 * Checks PlaceClearOf, which returns the top-left point for the reminder on the given screen. It
 * goes to the right of the main window, else to the left, else below or above, 8 pixels clear and
 * kept on screen, or else into a screen corner.
 */
#include "windows/kit/window_placement.h"

#include <gtest/gtest.h>

namespace {

// A reminder of 500 × 230 (with its frame) beside a main window of 500 × 250.
TEST(WindowPlacement, BesideTheWindowWhereThereIsRoomElseTheCornerThatCoversLeast) {
  const QSize reminder(500, 230);
  const struct {
    const char* name;
    QRect main, screen;
    QPoint at;
  } cases[] = {
      {"right of it", {100, 100, 500, 250}, {0, 0, 1280, 1024}, {608, 100}},
      {"left of it", {700, 100, 500, 250}, {0, 0, 1280, 1024}, {192, 100}},
      {"below it", {390, 100, 500, 250}, {0, 0, 1280, 1024}, {390, 358}},
      {"above it", {390, 700, 500, 250}, {0, 0, 1280, 1024}, {390, 462}},
      {"kept inside the screen", {100, 900, 500, 124}, {0, 0, 1280, 1024}, {608, 794}},
      {"on a second screen", {1380, 100, 500, 250}, {1280, 0, 1280, 1024}, {1888, 100}},
      {"no room: the corner that covers least", {150, 175, 500, 250}, {0, 0, 800, 600}, {300, 0}},
      {"no room, the window low: a top corner", {150, 200, 500, 300}, {0, 0, 800, 600}, {300, 0}},
      {"no room, the window high: a bottom corner", {150, 100, 500, 300}, {0, 0, 800, 600}, {300, 370}},
  };
  // For example, 100 + 500 + 8 = 608, 1024 − 230 = 794, and the low window's top corner overlaps
  // 30 rows against 130 below.
  for (const auto& c : cases) EXPECT_EQ(PlaceClearOf(c.main, reminder, c.screen), c.at) << c.name;
}

}  // namespace
