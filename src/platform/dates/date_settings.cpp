#include "date_settings.h"

#include <langinfo.h>

#include <optional>

DateSettings DateSettings::German() { return {"dd.mm.yyyy", '.', "hh:nn:ss", ':', "", ""}; }
DateSettings DateSettings::US() { return {"m/d/yyyy", '/', "h:nn:ss ampm", ':', "AM", "PM"}; }
DateSettings DateSettings::Iso() { return {"yyyy-mm-dd", '-', "hh:nn:ss", ':', "", ""}; }

namespace {

// Expands the composite conversions into their parts.
QString ExpandStrftime(QString format) {
  format.replace("%D", "%m/%d/%y");
  format.replace("%F", "%Y-%m-%d");
  format.replace("%T", "%H:%M:%S");
  format.replace("%R", "%H:%M");
  format.replace("%r", "%I:%M:%S %p");
  return format;
}

// Translates one format; `tokens` maps conversion letters to our tokens.
// The separator is the first literal character between two conversions.
std::optional<QString> Translate(const QString& format, QString (*token)(QChar), QChar& separator) {
  QString out;
  separator = QChar();
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c != '%') {
      if (separator.isNull() && !out.isEmpty() && c != ' ') separator = c;
      out += c;
      continue;
    }
    if (++i >= format.size()) return std::nullopt;
    QChar conversion = format.at(i);
    if ((conversion == 'E' || conversion == 'O') && i + 1 < format.size()) conversion = format.at(++i);
    const QString t = token(conversion);
    if (t.isEmpty()) return std::nullopt;
    out += t;
  }
  return out;
}

QString DateToken(QChar c) {
  switch (c.unicode()) {
    case 'd': return "dd";
    case 'e': return "d";
    case 'm': return "mm";
    case 'y': return "yy";
    case 'Y': return "yyyy";
    default: return {};
  }
}

QString TimeToken(QChar c) {
  switch (c.unicode()) {
    case 'H': return "hh";
    case 'k': return "h";
    case 'I': return "hh";
    case 'l': return "h";
    case 'M': return "nn";
    case 'S': return "ss";
    case 'p': return "ampm";
    default: return {};
  }
}

}  // namespace

bool DateSettings::FromStrftime(const QString& dateFormat, const QString& timeFormat, const QString& am,
                                const QString& pm, DateSettings& out) {
  QChar dateSeparator, timeSeparator;
  const auto date = Translate(ExpandStrftime(dateFormat), DateToken, dateSeparator);
  if (!date || date->isEmpty() || dateSeparator.isNull()) return false;
  out.ShortDateFormat = *date;
  out.DateSeparator = dateSeparator;
  const auto time = Translate(ExpandStrftime(timeFormat), TimeToken, timeSeparator);
  if (time && !time->isEmpty() && !timeSeparator.isNull()) {
    out.LongTimeFormat = *time;
    out.TimeSeparator = timeSeparator;
  } else {
    out.LongTimeFormat = "hh:nn:ss";
    out.TimeSeparator = ':';
  }
  out.TimeAMString = am;
  out.TimePMString = pm;
  if (out.LongTimeFormat.contains("ampm") && (am.isEmpty() || pm.isEmpty())) {
    out.TimeAMString = "AM";
    out.TimePMString = "PM";
  }
  return true;
}

DateSettings DateSettings::FromLocale() {
  DateSettings settings;
  const auto info = [](nl_item item) { return QString::fromLocal8Bit(nl_langinfo(item)); };
  if (!FromStrftime(info(D_FMT), info(T_FMT), info(AM_STR), info(PM_STR), settings))
    settings = {"m/d/yy", '/', "hh:nn:ss", ':', "", ""};
  return settings;
}

namespace {
std::optional<DateSettings>& Current() {
  static std::optional<DateSettings> current;
  return current;
}
}  // namespace

const DateSettings& CurrentDateSettings() {
  if (!Current()) Current() = DateSettings::FromLocale();
  return *Current();
}

void SetCurrentDateSettings(const DateSettings& settings) { Current() = settings; }
