#pragma once
// Keys typed for another program never act on a window the desktop gave the
// keyboard without the user asking (a Wayland compositor does so with every
// new window, weston's X window manager too). From Arm() on, the window
// ignores every key (Escape, Return, Space, Alt+letters and all others) until
// the user turns to it: a click into it, or a pause in the typing of about a
// second. It watches the window as a whole, before any of its controls sees
// a key, so a button or menu added to the window later is guarded as well.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class QWindow;

class TKeyGuard : public QObject {
 public:
  // About a second: more than the gap between the keys of someone typing on,
  // less than what a user takes to read a line and reach for Escape.
  static constexpr int kDefaultPauseMs = 1000;

  explicit TKeyGuard(QWidget* window);

  // The window shows (or is about to) without the user having asked for it.
  void Arm();
  // The user turned to the window in a way of the program's own (say, its
  // notification): keys act again at once.
  void Disarm();
  bool Armed() const { return FArmed; }
  // How long the keys must rest before the window takes them again.
  void SetPause(int ms) { FPause.setInterval(ms); }
  int Pause() const { return FPause.interval(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch();
  void Rest();
  void PauseOver();

  QWidget* FWindow;
  QPointer<QWindow> FWatched;
  QTimer FPause;
  QElapsedTimer FResting;  // since the last key, or the arming
  bool FArmed = false;
};
