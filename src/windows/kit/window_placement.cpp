/*
 * Finds where to put a window so that it leaves another one uncovered, working with frame
 * rectangles on the other window's screen. PlaceClearOf first tries four spots beside the
 * rectangle, each 8 pixels off it and clamped along the shared side. Failing those, it falls back
 * to the corner of the area that overlaps the rectangle least. MoveClearOf supplies the other
 * window's frame, the window's size grown by that frame's decoration, and the screen's available
 * area.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kGap = 8;  // between the two windows

// `at` moved into `area` along the side the window lies on.
int Clamp(int at, int length, int low, int high) { return std::max(low, std::min(at, high - length + 1)); }

int Covered(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : both.width() * both.height();
}
}  // namespace

QPoint PlaceClearOf(const QRect& keepClear, const QSize& size, const QRect& area) {
  const int y = Clamp(keepClear.top(), size.height(), area.top(), area.bottom());
  const int x = Clamp(keepClear.left(), size.width(), area.left(), area.right());
  const QPoint beside[] = {
      {keepClear.right() + 1 + kGap, y},
      {keepClear.left() - kGap - size.width(), y},
      {x, keepClear.bottom() + 1 + kGap},
      {x, keepClear.top() - kGap - size.height()},
  };
  for (const QPoint& at : beside)
    if (area.contains(QRect(at, size)) && !QRect(at, size).intersects(keepClear)) return at;
  const QPoint corners[] = {
      {area.right() - size.width() + 1, area.top()},
      {area.right() - size.width() + 1, area.bottom() - size.height() + 1},
      {area.left(), area.top()},
      {area.left(), area.bottom() - size.height() + 1},
  };
  // min_element keeps the first of equal candidates, so on a tie the top right corner wins.
  const QPoint* best = std::min_element(std::begin(corners), std::end(corners), [&](const QPoint& a, const QPoint& b) {
    return Covered(QRect(a, size), keepClear) < Covered(QRect(b, size), keepClear);
  });
  return *best;
}

void MoveClearOf(QWidget* window, const QWidget* other) {
  const QRect frame = other->frameGeometry(), client = other->geometry();
  // The decoration is the frame's margin around the client area on each side.
  const QMargins decoration(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                            frame.bottom() - client.bottom());
  const QScreen* screen = other->screen() ? other->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // size() is the client size; growing it gives the frame size PlaceClearOf expects, and move()
  // places the frame's top left.
  const QSize size = window->size().grownBy(decoration);
  window->move(PlaceClearOf(frame, size, screen->availableGeometry()));
}
