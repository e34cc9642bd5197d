/*
 * Sets the application's caret flash time to zero when its single-shot timer runs out, and back to
 * the desktop's value on each key, click, focus or input-method event, restarting the timer. The
 * filter sees every object's events.
 */
#include "caret_rest.h"

#include <QApplication>
#include <QEvent>

TCaretRest::TCaretRest(int blinkMs) : FFlashTime(QApplication::cursorFlashTime()) {
  FRest.setSingleShot(true);
  FRest.setInterval(blinkMs);
  connect(&FRest, &QTimer::timeout, this, [this] { Blink(false); });
  FRest.start();
  qApp->installEventFilter(this);
}

TCaretRest::~TCaretRest() {
  qApp->removeEventFilter(this);
  // The desktop's blinking is restored, so the caret does not stay at rest once this object is
  // gone.
  Blink(true);
}

void TCaretRest::Blink(bool on) {
  const int flashTime = on ? FFlashTime : 0;
  if (QApplication::cursorFlashTime() != flashTime) QApplication::setCursorFlashTime(flashTime);
}

bool TCaretRest::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::InputMethod:
      Blink(true);
      FRest.start();
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}
