#pragma once
// Keys typed for another program never act on a window the desktop gave the
// keyboard without the user asking (a Wayland compositor does so with every
// new window, weston's X window manager too). From Arm() on, the window
// ignores every key (Escape, Return, Space, Alt+letters and all others) until
// the user turns to it on purpose: a click into it, or a switch away from it
// and back (its keyboard focus lost, then got again), or the program's own
// way (its notification: Disarm). Time alone never lifts it: someone typing
// on after a pause is still typing for the other program. It watches the
// window as a whole, before any of its controls sees a key, so a button or
// menu added to the window later is guarded as well. Where the desktop gives
// no window the keyboard unasked (X11 window managers that honour a window's
// wish not to be focused), every way to the window is the user's own, and
// Arm does nothing.
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

class TKeyGuard : public QObject {
 public:
  explicit TKeyGuard(QWidget* window);

  // The window shows (or is about to) without the user having asked for it.
  void Arm();
  // The user turned to the window in a way of the program's own (say, its
  // notification): keys act again at once.
  void Disarm();
  bool Armed() const { return FArmed; }

  // Runs whenever the guard is armed or lifted, so the window can say why
  // it ignores keys.
  std::function<void(bool armed)> OnChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch();
  void Set(bool armed);
  void Activated();

  QWidget* FWindow;
  QPointer<QWindow> FWatched;
  bool FArmed = false;
  bool FHadKeyboard = false;  // since the arming: the desktop's gift
  bool FWentAway = false;     // and lost again since: the next focus is the user's switch back
};
