/*
 * Gives a list widget whose rows all have one fixed height and which calls OnDblClick, through
 * Guarded, after Qt has handled a double click.
 */
#include "list_box.h"

#include "error_handler.h"

#include <QStyledItemDelegate>

namespace {
// Keeps the width the style asks for but replaces the height, so every row is itemHeight tall
// whatever its font or text.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(QObject* parent, int height) : QStyledItemDelegate(parent), FHeight(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), FHeight};
  }

 private:
  int FHeight;
};
}  // namespace

TListBox::TListBox(QWidget* parent, int itemHeight) : QListWidget(parent) {
  setItemDelegate(new FixedHeightDelegate(this, itemHeight));
  setUniformItemSizes(true);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  if (OnDblClick) Guarded([this] { OnDblClick(); });
}
