#include "date_text.h"

#include "clock.h"
#include "platform/os/exception.h"

namespace {

QString Padded(int value, int width) { return QString::number(value).rightJustified(width, '0'); }

// Length of the run of `c` (case-insensitive) starting at `i`.
qsizetype RunLength(const QString& format, qsizetype i) {
  const QChar c = format.at(i).toLower();
  qsizetype n = 1;
  while (i + n < format.size() && format.at(i + n).toLower() == c) ++n;
  return n;
}

enum class DateOrder { MDY, DMY, YMD };

DateOrder OrderOf(const QString& shortDateFormat) {
  for (const QChar c : shortDateFormat) {
    switch (c.toLower().unicode()) {
      case 'd': return DateOrder::DMY;
      case 'm': return DateOrder::MDY;
      case 'y': return DateOrder::YMD;
      default: break;
    }
  }
  return DateOrder::MDY;
}

// A cursor over the text for the parsers; blanks are skipped before each item.
class Scanner {
 public:
  explicit Scanner(const QString& text) : FText(text) {}

  void SkipBlanks() {
    while (FPos < FText.size() && FText.at(FPos) == ' ') ++FPos;
  }
  bool AtEnd() {
    SkipBlanks();
    return FPos >= FText.size();
  }
  bool Number(int& value) {
    SkipBlanks();
    const qsizetype start = FPos;
    qint64 n = 0;
    while (FPos < FText.size() && FText.at(FPos).unicode() >= '0' && FText.at(FPos).unicode() <= '9') {
      if (FPos - start < 9) n = n * 10 + (FText.at(FPos).unicode() - '0');
      ++FPos;
    }
    if (FPos == start || FPos - start > 9) return false;
    value = int(n);
    return true;
  }
  bool Char(QChar c) {
    SkipBlanks();
    if (FPos < FText.size() && FText.at(FPos) == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  // Matches `word` without regard to case.
  bool Word(const QString& word) {
    SkipBlanks();
    if (word.isEmpty() || FText.size() - FPos < word.size()) return false;
    if (QStringView(FText).mid(FPos, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    FPos += word.size();
    return true;
  }

 private:
  const QString& FText;
  qsizetype FPos = 0;
};

std::optional<QDate> ScanDate(Scanner& s, const QDate& today, const DateSettings& settings) {
  int n1 = 0, n2 = 0, n3 = 0;
  if (!s.Number(n1) || !s.Char(settings.DateSeparator) || !s.Number(n2)) return std::nullopt;
  const DateOrder order = OrderOf(settings.ShortDateFormat);
  int y = 0, m = 0, d = 0;
  if (s.Char(settings.DateSeparator)) {
    if (!s.Number(n3)) return std::nullopt;
    switch (order) {
      case DateOrder::MDY: m = n1, d = n2, y = n3; break;
      case DateOrder::DMY: d = n1, m = n2, y = n3; break;
      case DateOrder::YMD: y = n1, m = n2, d = n3; break;
    }
    if (y <= 99) y += today.year() / 100 * 100;
  } else {
    y = today.year();
    if (order == DateOrder::DMY)
      d = n1, m = n2;
    else
      m = n1, d = n2;
  }
  if (y < 1 || y > 9999 || !QDate::isValid(y, m, d)) return std::nullopt;
  return QDate(y, m, d);
}

// 0 when no designator follows, 1 for AM, 2 for PM.
int ScanDesignator(Scanner& s, const DateSettings& settings) {
  if (s.Word(settings.TimeAMString) || s.Word("AM")) return 1;
  if (s.Word(settings.TimePMString) || s.Word("PM")) return 2;
  return 0;
}

std::optional<QTime> ScanTime(Scanner& s, const DateSettings& settings) {
  int designator = ScanDesignator(s, settings);
  int h = 0, n = 0, sec = 0;
  if (!s.Number(h)) return std::nullopt;
  if (s.Char(settings.TimeSeparator)) {
    if (!s.Number(n)) return std::nullopt;
    if (s.Char(settings.TimeSeparator) && !s.Number(sec)) return std::nullopt;
  }
  if (designator == 0) designator = ScanDesignator(s, settings);
  if (designator != 0) {
    if (h < 1 || h > 12) return std::nullopt;
    h = h % 12 + (designator == 2 ? 12 : 0);
  }
  if (h > 23 || n > 59 || sec > 59) return std::nullopt;
  return QTime(h, n, sec);
}

}  // namespace

QString DateToStr(const QDate& date, const DateSettings& settings) {
  const QString& f = settings.ShortDateFormat;
  QString out;
  for (qsizetype i = 0; i < f.size();) {
    const QChar c = f.at(i).toLower();
    const qsizetype n = (c == 'd' || c == 'm' || c == 'y') ? RunLength(f, i) : 1;
    if (c == 'd')
      out += Padded(date.day(), n >= 2 ? 2 : 1);
    else if (c == 'm')
      out += Padded(date.month(), n >= 2 ? 2 : 1);
    else if (c == 'y')
      out += n <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
    else if (c == '/')
      out += settings.DateSeparator;
    else
      out += f.at(i);
    i += n;
  }
  return out;
}

QString TimeToStr(const QTime& time, const DateSettings& settings) {
  const QString& f = settings.LongTimeFormat;
  const bool twelveHour = f.contains("ampm", Qt::CaseInsensitive);
  QString out;
  for (qsizetype i = 0; i < f.size();) {
    if (QStringView(f).mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0) {
      out += time.hour() < 12 ? settings.TimeAMString : settings.TimePMString;
      i += 4;
      continue;
    }
    const QChar c = f.at(i).toLower();
    const qsizetype n = (c == 'h' || c == 'n' || c == 's') ? RunLength(f, i) : 1;
    const int width = n >= 2 ? 2 : 1;
    if (c == 'h')
      out += Padded(twelveHour ? (time.hour() + 11) % 12 + 1 : time.hour(), width);
    else if (c == 'n')
      out += Padded(time.minute(), width);
    else if (c == 's')
      out += Padded(time.second(), width);
    else if (c == ':')
      out += settings.TimeSeparator;
    else
      out += f.at(i);
    i += n;
  }
  return out;
}

QString DateTimeToStr(const TDateTime& moment, const DateSettings& settings) {
  QString text = DateToStr(moment.Date, settings);
  if (moment.Time.msecsSinceStartOfDay() != 0) text += ' ' + TimeToStr(moment.Time, settings);
  return text;
}

std::optional<QDate> TryStrToDate(const QString& text, const QDate& today, const DateSettings& settings) {
  Scanner s(text);
  auto date = ScanDate(s, today, settings);
  if (!date || !s.AtEnd()) return std::nullopt;
  return date;
}

std::optional<TDateTime> TryStrToDateTime(const QString& text, const QDate& today, const DateSettings& settings) {
  Scanner s(text);
  const auto date = ScanDate(s, today, settings);
  if (!date) return std::nullopt;
  if (s.AtEnd()) return TDateTime{*date, QTime(0, 0)};
  const auto time = ScanTime(s, settings);
  if (!time || !s.AtEnd()) return std::nullopt;
  return TDateTime{*date, *time};
}

QDate StrToDate(const QString& text, const DateSettings& settings) {
  if (auto date = TryStrToDate(text, Date(), settings)) return *date;
  throw EConvertError(QString("'%1' is not a valid date").arg(text));
}
