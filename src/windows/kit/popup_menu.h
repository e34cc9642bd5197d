#pragma once
// A menu that a button opens below itself, as a drop-down button does. Its
// first item is chosen when it opens, so Return takes it; the arrow keys
// and the underlined letters choose, Esc closes it without a choice.
#include <QMenu>

class TPopupMenu : public QMenu {
 public:
  explicit TPopupMenu(QWidget* parent);

  // An item captioned as a control is ("&" marks its letter).
  QAction* AddItem(const QString& caption);
  // Opens below the control (above it where the screen ends), without
  // waiting for the choice.
  void PopupBelow(QWidget* control);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool FPointerCame = false;  // the mouse pointer has been in the menu since it opened
};
