#pragma once
// A flat button that takes no focus, as on a toolbar.
#include <QMouseEvent>
#include <QToolButton>

class TSpeedButton : public QToolButton {
 public:
  TSpeedButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
    setText(caption);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
  }

  // The last click came from a press of the mouse or a touch, not from its
  // letter with Alt: a Wayland menu opened by it has the press behind it.
  bool ClickedByPointer() const { return FByPointer; }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    FByPointer = true;
    QToolButton::mousePressEvent(event);
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Shortcut) FByPointer = false;
    return QToolButton::event(event);
  }

 private:
  bool FByPointer = false;
};
