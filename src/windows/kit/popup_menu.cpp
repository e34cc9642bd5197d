#include "popup_menu.h"

#include "fonts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kDialogWidth = 220;
std::optional<bool> gMenusNeedAPointer;

bool MenusNeedAPointer() {
  if (gMenusNeedAPointer) return *gMenusNeedAPointer;
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
}  // namespace

TPopupMenu::TPopupMenu(QWidget* parent) : QMenu(parent) { setFont(ProgramFont()); }

QAction* TPopupMenu::AddItem(const QString& caption) { return addAction(caption); }

void TPopupMenu::SetMenusNeedAPointerForTesting(std::optional<bool> need) { gMenusNeedAPointer = need; }

void TPopupMenu::PopupBelow(QWidget* control, bool byPointer) {
  if (!byPointer && MenusNeedAPointer()) {
    ChooseInDialog(control);
    return;
  }
  FPointerCame = false;
  popup(control->mapToGlobal(QPoint(0, control->height())));
  if (!actions().isEmpty()) setActiveAction(actions().first());
}

// One button for each item, the first one's the default; Esc closes it
// without a choice. The item chosen acts once the dialog has gone.
void TPopupMenu::ChooseInDialog(QWidget* control) {
  QDialog dialog(control->window(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog.setMinimumWidth(kDialogWidth);  // the caption shows whole
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  dialog.setWindowTitle(button ? QString(button->text()).remove(QLatin1Char('&')) : QString());
  dialog.setFont(font());
  auto* column = new QVBoxLayout(&dialog);
  QPointer<QAction> chosen;
  for (QAction* item : actions()) {
    auto* choice = new QPushButton(item->text(), &dialog);
    column->addWidget(choice);
    connect(choice, &QPushButton::clicked, &dialog, [&dialog, &chosen, item] {
      chosen = item;
      dialog.accept();
    });
    if (item == actions().first()) {
      choice->setDefault(true);
      choice->setFocus();
    }
  }
  FDialog = &dialog;
  dialog.exec();
  FDialog = nullptr;
  if (chosen) chosen->trigger();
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
