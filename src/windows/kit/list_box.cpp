#include "list_box.h"

#include "cut_text_tips.h"
#include "error_handler.h"

namespace {
// Rows of a fixed height; a line cut off shows its whole text on hover.
class FixedHeightDelegate : public CutTextTipDelegate {
 public:
  FixedHeightDelegate(QObject* parent, int height) : CutTextTipDelegate(parent), FHeight(height) {}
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
