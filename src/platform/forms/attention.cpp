#include "attention.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
// Long enough for the window manager to have moved the focus on.
constexpr int kAttentionDelayMs = 200;
}  // namespace

void RequestAttention(QWidget* window) {
  QTimer::singleShot(kAttentionDelayMs, window, [guarded = QPointer<QWidget>(window)] {
    if (guarded && guarded->isVisible() && !guarded->isActiveWindow()) QApplication::alert(guarded, 0);
  });
}

void BringWindowForward(QWidget* window) {
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
  RequestAttention(window);
}
