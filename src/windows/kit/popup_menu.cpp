#include "popup_menu.h"

#include "fonts.h"

TPopupMenu::TPopupMenu(QWidget* parent) : QMenu(parent) { setFont(ProgramFont()); }

QAction* TPopupMenu::AddItem(const QString& caption) { return addAction(caption); }

void TPopupMenu::PopupBelow(QWidget* control) {
  FPointerCame = false;
  popup(control->mapToGlobal(QPoint(0, control->height())));
  if (!actions().isEmpty()) setActiveAction(actions().first());
}

void TPopupMenu::enterEvent(QEnterEvent* event) {
  FPointerCame = true;
  QMenu::enterEvent(event);
}

// A menu forgets its chosen item when the pointer leaves it; one that was
// never in it (the menu opened by the keyboard) takes nothing away.
void TPopupMenu::leaveEvent(QEvent* event) {
  if (FPointerCame) QMenu::leaveEvent(event);
}
