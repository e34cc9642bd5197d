/*
 * A right-aligned label whose right edge stays put while it widens leftward, up to a set leftmost
 * x, to fit its caption.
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
  FLeast = width();
  Fit();
}

void TStaticText::SetCaption(const QString& caption) {
  setText(caption);
  Fit();
}

void TStaticText::Fit() {
  // A negative leftmost edge turns fitting off.
  if (FLeftmost < 0) return;
  const int right = x() + width();
  const auto needed = [&](const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text()))) + contentsMargins().left() +
           contentsMargins().right();
  };
  // A caption wider than all the free space (a locale's long designators)
  // takes a smaller font rather than lose characters.
  QFont fitted = parentWidget() ? parentWidget()->font() : font();
  while (needed(fitted) > right - FLeftmost && fitted.pixelSize() > 8) fitted.setPixelSize(fitted.pixelSize() - 1);
  if (fitted != font()) setFont(fitted);
  // The width lies between the width GrowLeftTo found and the room to the limit: right 300,
  // leftmost 100, least 80 and a caption needing 150 give width 150 at x 150.
  const int wanted = std::min(std::max(FLeast, needed(fitted)), right - FLeftmost);
  if (wanted != width()) setGeometry(right - wanted, y(), wanted, height());
}
