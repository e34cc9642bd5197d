#pragma once
// Item views draw a text too long for its cell cut off with "…"; this
// delegate shows such a cell's whole text as its tooltip. A text that fits
// has none, unless the cell has a tip of its own (Qt::ToolTipRole), which
// then shows, after the whole text where that is cut.
#include <QStyledItemDelegate>

class CutTextTipDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

// Whether the cell's text is wider than the room the style gives it.
bool IsTextCut(const QStyleOptionViewItem& item);
