/*
 * A line edit for an optional time of day, read and written through the date library's parser and
 * formatter with the DateSettings copied at construction. Empty text means no time. On focus-out,
 * text that parses is rewritten in the settings' form, while text that doesn't stays for
 * NoTimeOfDayText to quote.
 */
#include "time_edit.h"

#include "core/dates/date_text.h"
#include "qt_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

TTimeEdit::TTimeEdit(QWidget* parent, const DateSettings& settings) : QLineEdit(parent), FSettings(settings) {
  setToolTip(QStringLiteral("Uhrzeit, z. B. %1; leer: der ganze Tag")
                 .arg(FromUtf8(TimeOfDayToStr(MakeTime(18, 0), FSettings))));
}

// Whitespace-only text counts as empty, and so as valid.
bool TTimeEdit::Valid() const { return text().trimmed().isEmpty() || Time().has_value(); }

std::optional<TTime> TTimeEdit::Time() const {
  if (text().trimmed().isEmpty()) return std::nullopt;
  return TryStrToTime(ToUtf8(text()), FSettings);
}

void TTimeEdit::SetTime(const std::optional<TTime>& time) {
  setText(time ? FromUtf8(TimeOfDayToStr(*time, FSettings)) : QString());
}

int TTimeEdit::WidthFor(int least) const {
  const QMargins margins = textMargins() + contentsMargins();
  // The line edit keeps 2 pixels on either side of its text and one for the cursor.
  const int frame = margins.left() + margins.right() + 2 * 2 + 1;
  int width = least;
  // A morning and an evening time are both measured, since a 12-hour format writes different
  // designators for them; the widest wins.
  for (const TTime time : {MakeTime(10, 58), MakeTime(22, 58)}) {
    const QString text = FromUtf8(TimeOfDayToStr(time, FSettings));
    width = std::max(width, frame + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text))));
  }
  return width;
}

void TTimeEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Blank text is cleared; text that does not parse is left as typed.
  if (text().trimmed().isEmpty())
    clear();
  else if (const std::optional<TTime> time = Time())
    SetTime(time);
}

QString NoTimeOfDayText(const QString& typed, const DateSettings& settings) {
  return QStringLiteral(
             "„%1“ ist keine Uhrzeit.\nBitte Stunden und Minuten eingeben (z. B. %2), oder nichts für den "
             "ganzen Tag.")
      .arg(typed.trimmed(), FromUtf8(TimeOfDayToStr(MakeTime(18, 0), settings)));
}
