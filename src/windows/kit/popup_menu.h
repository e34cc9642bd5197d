#pragma once
// A menu that a button opens below itself, as a drop-down button does. Its
// first item is chosen when it opens, so Return takes it; the arrow keys
// and the underlined letters choose, Esc closes it without a choice.
//
// A Wayland menu is a popup, which the compositor shows only for the serial
// of a press of the user's mouse or touch (weston closes one opened from a
// key at once). Opened from the keyboard there, the same choices come as a
// small dialog instead, a window of its own that needs no such serial.
#include <QMenu>

#include <optional>

class QDialog;

class TPopupMenu : public QMenu {
 public:
  explicit TPopupMenu(QWidget* parent);

  // An item captioned as a control is ("&" marks its letter).
  QAction* AddItem(const QString& caption);
  // Opens below the control (above it where the screen ends), without
  // waiting for the choice; `byPointer`: a press of the mouse asked for it.
  void PopupBelow(QWidget* control, bool byPointer);
  // The dialog of the choices, while it is open.
  QDialog* ChoiceDialog() const { return FDialog; }

  // Whether the desktop needs a pointer's press for a menu: Wayland, unless
  // a test says otherwise.
  static void SetMenusNeedAPointerForTesting(std::optional<bool> need);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ChooseInDialog(QWidget* control);

  bool FPointerCame = false;  // the mouse pointer has been in the menu since it opened
  QDialog* FDialog = nullptr;
};
