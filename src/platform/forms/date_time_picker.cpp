#include "date_time_picker.h"

QString QtDisplayFormat(const DateSettings& settings) {
  const QString& f = settings.ShortDateFormat;
  QString out;
  for (qsizetype i = 0; i < f.size();) {
    const QChar c = f.at(i).toLower();
    qsizetype n = 1;
    while (i + n < f.size() && f.at(i + n).toLower() == c) ++n;
    if (c == 'd')
      out += n >= 2 ? "dd" : "d";
    else if (c == 'm')
      out += n >= 2 ? "MM" : "M";
    else if (c == 'y')
      out += n <= 2 ? "yy" : "yyyy";
    else if (c == '/')
      out += QString(n, settings.DateSeparator);
    else
      out += QStringLiteral("'%1'").arg(f.mid(i, n));
    i += n;
  }
  return out;
}

TDateTimePicker::TDateTimePicker(QWidget* parent, const DateSettings& settings) : QDateEdit(parent) {
  setDisplayFormat(QtDisplayFormat(settings));
  setCalendarPopup(true);
  setDate(QDate::currentDate());
}
