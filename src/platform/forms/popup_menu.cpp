/*
 * A QMenu in the program font that opens under a given control.
 */
#include "popup_menu.h"

#include "fonts.h"

TPopupMenu::TPopupMenu(QWidget* parent) : QMenu(parent) { setFont(ProgramFont()); }

QAction* TPopupMenu::AddItem(const QString& caption) { return addAction(caption); }

void TPopupMenu::PopupBelow(QWidget* control) {
  popup(control->mapToGlobal(QPoint(0, control->height())));
  // The first item is highlighted, when there is one.
  if (!actions().isEmpty()) setActiveAction(actions().first());
}
