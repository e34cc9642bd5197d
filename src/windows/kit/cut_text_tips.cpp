#include "cut_text_tips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

bool IsTextCut(const QStyleOptionViewItem& item) {
  const QWidget* widget = item.widget;
  QStyle* style = widget ? widget->style() : nullptr;
  if (!style || item.text.isEmpty()) return false;
  // The margin the style keeps on either side of an item's text as it draws it.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width() - 2 * margin;
  return QFontMetrics(item.font).horizontalAdvance(item.text) > room;
}

bool CutTextTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !view) return QStyledItemDelegate::helpEvent(event, view, option, index);
  QStyleOptionViewItem item = option;
  if (index.isValid()) initStyleOption(&item, index);
  const bool cut = index.isValid() && IsTextCut(item);
  // Plain text shows on one line (wrapped where wider than the screen); a
  // text that Qt would take for markup is escaped, so that it shows as typed.
  QString tip;
  if (cut) tip = Qt::mightBeRichText(item.text) ? Qt::convertFromPlainText(item.text, Qt::WhiteSpaceNormal) : item.text;
  // A cell's own tip follows the whole text, or stands alone where the text fits.
  const QString own = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
  if (!own.isEmpty()) tip = cut ? tip + QLatin1Char('\n') + own : own;
  const bool shown = !tip.isEmpty();
  // The tip goes when the mouse leaves the cell.
  QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
  event->setAccepted(shown);
  return true;
}
