/*
 * Turns the user's short date format into a Qt display format, and gives a date edit that shows
 * dates that way, with a calendar popup and starting at today's date.
 */
#include "date_time_picker.h"

#include "platform/dates/format_tokens.h"

namespace {
// Text Qt's display format shows as it is.
QString Quoted(QStringView text) { return '\'' + text.toString().replace('\'', "''") + '\''; }
}  // namespace

// Fields become Qt's letters; Month is upper case because in Qt "mm" means minutes. Each separator
// and literal is quoted, so "d.m.yyyy" becomes d'.'M'.'yyyy. A Year of width 1 or 2 shows as "yy".
QString QtDisplayFormat(const DateSettings& settings) {
  QString out;
  WalkFormat(settings.ShortDateFormat, [&](const FormatToken& t) {
    switch (t.Item) {
      case FormatItem::Day: out += t.Width == 2 ? "dd" : "d"; break;
      case FormatItem::Month: out += t.Width == 2 ? "MM" : "M"; break;
      case FormatItem::Year: out += t.Width == 4 ? "yyyy" : "yy"; break;
      case FormatItem::DateSeparator: out += Quoted(QString(settings.DateSeparator)); break;
      default: out += Quoted(t.Text); break;
    }
  });
  return out;
}

TDateTimePicker::TDateTimePicker(QWidget* parent, const DateSettings& settings) : QDateEdit(parent) {
  setDisplayFormat(QtDisplayFormat(settings));
  setCalendarPopup(true);
  setDate(QDate::currentDate());
}
