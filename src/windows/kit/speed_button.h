#pragma once
// A flat button that takes no focus, as on a toolbar.
#include <QToolButton>

class TSpeedButton : public QToolButton {
 public:
  TSpeedButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
    setText(caption);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
};
