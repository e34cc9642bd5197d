#pragma once
// Where a window goes that must leave another one uncovered: a reminder
// that comes while the user works in the main window.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top left corner for a window of `size` (with its frame) inside
// `area`: beside `keepClear` (to its right, left, below or above, in that
// order) where there is room; else the corner of `area` that covers the
// least of it.
QPoint PlaceClearOf(const QRect& keepClear, const QSize& size, const QRect& area);

// Moves `window`, not yet shown, clear of the shown window `other` on the
// screen `other` is on. The frame the window manager will give it is taken
// to be the one it gave `other`.
void MoveClearOf(QWidget* window, const QWidget* other);
