#include "key_guard.h"

#include "attention.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

TKeyGuard::TKeyGuard(QWidget* window) : QObject(window), FWindow(window) {
  // The native window exists from the first show on; the widget says when.
  window->installEventFilter(this);
  Watch();
}

void TKeyGuard::Arm() {
  if (!DesktopFocusesNewWindows()) return;
  FHadKeyboard = FWindow->isActiveWindow();
  FWentAway = false;
  Set(true);
  Watch();
}

void TKeyGuard::Disarm() { Set(false); }

void TKeyGuard::Set(bool armed) {
  if (armed == FArmed) return;
  FArmed = armed;
  if (OnChange) OnChange(armed);
}

// The first focus after the arming is the one the desktop hands every new
// window; one after the window lost it again is the user's switch back.
void TKeyGuard::Activated() {
  if (FWentAway)
    Disarm();
  else
    FHadKeyboard = true;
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
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::WinIdChange: Watch(); break;
      case QEvent::Hide: Disarm(); break;  // the next showing decides anew
      case QEvent::WindowActivate:
        if (FArmed) Activated();
        break;
      case QEvent::WindowDeactivate:
        if (FArmed && FHadKeyboard) FWentAway = true;
        break;
      default: break;
    }
    return false;
  }
  if (!FArmed) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      event->accept();  // "taken here": no shortcut is looked for; the key itself then stops below
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod: return true;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      Disarm();  // the user turned to the window; the click itself counts
      return false;
    default: return false;
  }
}
