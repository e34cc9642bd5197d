#pragma once
// The text caret blinks while the user works and rests once they stop: it
// blinks for ten seconds after the last key or click, as GTK's does, and
// then stays on. A blinking caret wakes the program twice a second; one at
// rest lets an idle program sleep between the ticks of its clock.
#include <QObject>
#include <QTimer>

class TCaretRest : public QObject {
 public:
  static constexpr int kBlinkMs = 10000;

  // Installed on the application for as long as the object lives; it
  // rests `blinkMs` after the last key or click.
  explicit TCaretRest(int blinkMs = kBlinkMs);
  ~TCaretRest() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Blink(bool on);

  int FFlashTime;  // the desktop's
  QTimer FRest;
};
