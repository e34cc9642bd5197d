#include "date_time_picker.h"

#include "core/dates/format_tokens.h"
#include "form.h"
#include "qt_text.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionComboBox>

#include <clocale>
#include <cmath>

namespace {
// Text Qt's display format shows as it is.
QString Quoted(const QString& text) { return '\'' + QString(text).replace('\'', "''") + '\''; }

// The locale the user's dates come from (LC_TIME, as for the date text):
// the calendar's month and day names and its first day of the week. Qt's
// own default would follow the picker, which writes in the C locale.
QLocale CalendarLocale() {
  const char* name = std::setlocale(LC_TIME, nullptr);
  const QString locale = QString::fromLatin1(name ? name : "C").section('.', 0, 0).section('@', 0, 0);
  return locale == QLatin1String("C") || locale == QLatin1String("POSIX") ? QLocale::c() : QLocale(locale);
}
}  // namespace

QString QtDisplayFormat(const DateSettings& settings) {
  QString out;
  WalkFormat(settings.ShortDateFormat, [&](const FormatToken& t) {
    switch (t.Item) {
      case FormatItem::Day: out += t.Width == 2 ? "dd" : "d"; break;
      case FormatItem::Month: out += t.Width == 2 ? "MM" : "M"; break;
      case FormatItem::Year: out += t.Width == 4 ? "yyyy" : "yy"; break;
      case FormatItem::DateSeparator: out += Quoted(QString::fromUcs4(&settings.DateSeparator, 1)); break;
      default: out += Quoted(FromUtf8(t.Text)); break;
    }
  });
  return out;
}

TDateTimePicker::TDateTimePicker(QWidget* parent, const DateSettings& settings)
    : QDateEdit(parent), FCalendarLocale(CalendarLocale()) {
  // The date text writes ASCII digits in every locale; the picker's own
  // locale would write the locale's digits (Arabic-Indic in ar_EG). The
  // calendar speaks the user's locale: it has one of its own.
  setLocale(QLocale::c());
  setDisplayFormat(QtDisplayFormat(settings));
  setCalendarPopup(true);
  setDate(QDate::currentDate());
}

void TDateTimePicker::MakeCalendar() {
  if (FCalendar) return;
  FCalendar = new QCalendarWidget(this);
  FCalendar->setLocale(FCalendarLocale);
  FCalendar->setFirstDayOfWeek(FCalendarLocale.firstDayOfWeek());
  setCalendarWidget(FCalendar);
}

TDate TDateTimePicker::Date() const { return DateOf(date()); }

void TDateTimePicker::SetDate(const TDate& value) { setDate(QDateOf(value)); }

void TDateTimePicker::DropDown() {
  if (DroppedDown()) return;
  MakeCalendar();
  // Qt drops the calendar only for a press on the arrow: press it there.
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = true;
  option.subControls = QStyle::SC_All;
  const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
  QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QDateEdit::mousePressEvent(&press);
}

bool TDateTimePicker::DroppedDown() const {
  const QWidget* popup = QApplication::activePopupWidget();
  return FCalendar && popup && FCalendar->window() == popup;
}

void TDateTimePicker::keyPressEvent(QKeyEvent* event) {
  const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
  if ((plain && event->key() == Qt::Key_F4) || (IsAltChord(*event) && event->key() == Qt::Key_Down)) {
    DropDown();
    return;
  }
  // Alt keys are shortcuts; they never step a field as the arrows alone do.
  if (IsAltChord(*event)) {
    event->ignore();
    return;
  }
  QDateEdit::keyPressEvent(event);
}

// A press on the arrow drops the calendar down: it is there first.
void TDateTimePicker::mousePressEvent(QMouseEvent* event) {
  MakeCalendar();
  QDateEdit::mousePressEvent(event);
}

void TDateTimePicker::resizeEvent(QResizeEvent* event) {
  QDateEdit::resizeEvent(event);
  FitWidestDate();
}

// Some locales' dates ("28. 12. 2026", "2026.12.28.") run a few pixels wider
// than the field: their characters move closer together rather than lose one.
void TDateTimePicker::FitWidestDate() {
  const QLineEdit* field = lineEdit();
  const QMargins margins = field->textMargins() + field->contentsMargins();
  // The line edit keeps 2 pixels on either side of its text and one for the cursor.
  const int room = field->width() - margins.left() - margins.right() - 2 * 2 - 1;
  const QString widest = textFromDateTime(QDateTime(QDate(2026, 12, 28), QTime(0, 0)));
  QFont fitted = parentWidget() ? parentWidget()->font() : font();
  const qreal spacing = fitted.letterSpacingType() == QFont::PercentageSpacing && fitted.letterSpacing() > 0
                            ? fitted.letterSpacing()
                            : 100;
  for (qreal percent = spacing; percent >= 75; percent -= 1) {
    fitted.setLetterSpacing(QFont::PercentageSpacing, percent);
    if (std::ceil(QFontMetricsF(fitted).horizontalAdvance(widest)) <= room) break;
  }
  if (fitted != font()) setFont(fitted);
}
