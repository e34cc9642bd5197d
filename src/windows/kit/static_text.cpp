/*
 * Keeps a right-aligned label's right edge fixed while widening it leftwards to fit its caption.
 * Fit does nothing until GrowLeftTo has set a left limit.
 */
#include "static_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

TStaticText::TStaticText(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TStaticText::GrowLeftTo(int leftmost) {
  FLeftmost = leftmost;
  // The width at this call is the floor Fit never shrinks below.
  FLeast = width();
  Fit();
}

void TStaticText::SetCaption(const QString& caption) {
  setText(caption);
  Fit();
}

void TStaticText::Fit() {
  if (FLeftmost < 0) return;
  const int right = x() + width();
  const int needed = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + contentsMargins().left() +
                     contentsMargins().right();
  // For example, with right 300, leftmost 100 and least 80, a caption needing 150 gives width 150
  // at x 150. One needing 250 is held to 200, at x 100.
  const int wanted = std::min(std::max(FLeast, needed), right - FLeftmost);
  if (wanted != width()) setGeometry(right - wanted, y(), wanted, height());
}
