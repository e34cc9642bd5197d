#include "key_guard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

TKeyGuard::TKeyGuard(QWidget* window) : QObject(window), FWindow(window) {
  FPause.setSingleShot(true);
  FPause.setInterval(kDefaultPauseMs);
  connect(&FPause, &QTimer::timeout, this, &TKeyGuard::PauseOver);
  // The native window exists from the first show on; the widget says when.
  window->installEventFilter(this);
  Watch();
}

void TKeyGuard::Arm() {
  FArmed = true;
  Rest();
  Watch();
}

// The pause begins (again).
void TKeyGuard::Rest() {
  FPause.start();
  FResting.start();
}

// A timer that comes much later than asked means the event loop stood still
// (a loaded machine, the first painting): keys typed meanwhile may still wait
// in the queue, behind the timer. They get one more pause to arrive.
void TKeyGuard::PauseOver() {
  constexpr int kLateMs = 250;
  if (FResting.elapsed() > FPause.interval() + kLateMs) {
    Rest();
    return;
  }
  Disarm();
}

void TKeyGuard::Disarm() {
  FArmed = false;
  FPause.stop();
}

// Keys come to the native window first: Qt asks it whether a key is a
// shortcut (ShortcutOverride) before Alt+letter presses a button, then hands
// the key to it, and only then to the control with the focus.
void TKeyGuard::Watch() {
  QWindow* handle = FWindow->windowHandle();
  if (!handle || handle == FWatched) return;
  if (FWatched) FWatched->removeEventFilter(this);
  FWatched = handle;
  handle->installEventFilter(this);
}

bool TKeyGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWindow) {
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
      Watch();
    else if (event->type() == QEvent::Hide)
      Disarm();  // the next showing decides anew
    return false;
  }
  if (!FArmed) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      event->accept();  // "taken here": no shortcut is looked for; the key itself then stops below
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      Rest();  // still typing: the pause begins again
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      Disarm();  // the user turned to the window; the click itself counts
      return false;
    default: return false;
  }
}
