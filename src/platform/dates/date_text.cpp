#include "date_text.h"

#include "clock.h"
#include "format_tokens.h"
#include "platform/os/exception.h"

namespace {

QString Padded(int value, int width) { return QString::number(value).rightJustified(width, '0'); }

QString YearText(int year, int width) {
  if (width == 4) return Padded(year, 4);
  return Padded(year % 100, width);
}

bool IsBlank(QChar c) { return c == ' '; }

// Where the date fields stand in a short date format and what the format puts
// between and after them.
struct DateLayout {
  FormatItem Order[3] = {};
  int Count = 0;
  QStringView Gaps[3];  // Gaps[i] follows field i; Gaps[2] is the final text
};

DateLayout ReadLayout(const QString& format) {
  DateLayout layout;
  WalkFormat(format, [&](const FormatToken& t) {
    switch (t.Item) {
      case FormatItem::Day:
      case FormatItem::Month:
      case FormatItem::Year:
        if (layout.Count < 3) layout.Order[layout.Count] = t.Item;
        ++layout.Count;
        break;
      case FormatItem::DateSeparator:
      case FormatItem::Literal:
        if (layout.Count >= 1 && layout.Count <= 3) {
          QStringView& gap = layout.Gaps[layout.Count - 1];
          // The tokens of one gap are adjacent in the format.
          gap = gap.isEmpty() ? t.Text : QStringView(gap.data(), gap.size() + t.Text.size());
        }
        break;
      default: break;
    }
  });
  return layout;
}

// The layout of the last format asked for: the parsers run once per task
// row, always with the same settings (on the one thread of the program).
const DateLayout& LayoutOf(const QString& format) {
  static QString cachedFormat;
  static DateLayout cached;
  if (cachedFormat.isNull() || cachedFormat != format) {
    cachedFormat = format;
    cachedFormat.detach();  // the layout's views point into this copy
    cached = ReadLayout(cachedFormat);
  }
  return cached;
}

// A cursor over the text for the parsers; blanks are skipped before each item.
class Scanner {
 public:
  explicit Scanner(QStringView text) : FText(text) {}

  qsizetype Position() const { return FPos; }
  void Restore(qsizetype position) { FPos = position; }

  void SkipBlanks() {
    while (FPos < FText.size() && IsBlank(FText.at(FPos))) ++FPos;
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
  // Matches a piece of a date format ("/" standing for `separator`), blanks
  // in either allowed anywhere; an empty or all-blank piece matches nothing.
  bool FormatText(QStringView piece, QChar separator) {
    const qsizetype start = FPos;
    bool matched = false;
    for (const QChar c : piece) {
      if (IsBlank(c)) continue;
      if (!Char(c == '/' ? separator : c)) {
        FPos = start;
        return false;
      }
      matched = true;
    }
    if (!matched) FPos = start;
    return matched;
  }
  // Matches `word` without regard to case.
  bool Word(const QString& word) {
    SkipBlanks();
    if (word.isEmpty() || FText.size() - FPos < word.size()) return false;
    if (FText.mid(FPos, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    FPos += word.size();
    return true;
  }

 private:
  QStringView FText;
  qsizetype FPos = 0;
};

// The date separator, or the text the format has at that place.
bool ScanGap(Scanner& s, QStringView gap, const DateSettings& settings) {
  return s.Char(settings.DateSeparator) || s.FormatText(gap, settings.DateSeparator);
}

std::optional<QDate> ScanDate(Scanner& s, const QDate& today, const DateSettings& settings) {
  const DateLayout& layout = LayoutOf(settings.ShortDateFormat);
  if (layout.Count != 3) return std::nullopt;
  int n[3] = {};
  if (!s.Number(n[0]) || !ScanGap(s, layout.Gaps[0], settings) || !s.Number(n[1])) return std::nullopt;
  const qsizetype afterTwo = s.Position();
  const bool three = ScanGap(s, layout.Gaps[1], settings) && s.Number(n[2]);
  if (!three) s.Restore(afterTwo);
  s.FormatText(layout.Gaps[2], settings.DateSeparator);  // the format's final text, if any

  int y = 0, m = 0, d = 0;
  if (three) {
    for (int i = 0; i < 3; ++i) {
      if (layout.Order[i] == FormatItem::Day) d = n[i];
      if (layout.Order[i] == FormatItem::Month) m = n[i];
      if (layout.Order[i] == FormatItem::Year) y = n[i];
    }
    if (y <= 99) y += today.year() / 100 * 100;
  } else {
    // Two numbers are day and month in the order the format has them.
    y = today.year();
    bool dayFirst = false;
    for (const FormatItem item : layout.Order) {
      if (item == FormatItem::Day || item == FormatItem::Month) {
        dayFirst = item == FormatItem::Day;
        break;
      }
    }
    d = dayFirst ? n[0] : n[1];
    m = dayFirst ? n[1] : n[0];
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
  QString out;
  WalkFormat(settings.ShortDateFormat, [&](const FormatToken& t) {
    switch (t.Item) {
      case FormatItem::Day: out += Padded(date.day(), t.Width); break;
      case FormatItem::Month: out += Padded(date.month(), t.Width); break;
      case FormatItem::Year: out += YearText(date.year(), t.Width); break;
      case FormatItem::DateSeparator: out += settings.DateSeparator; break;
      default: out += t.Text; break;
    }
  });
  return out;
}

QString TimeToStr(const QTime& time, const DateSettings& settings) {
  const bool twelveHour = settings.LongTimeFormat.contains("ampm", Qt::CaseInsensitive);
  QString out;
  WalkFormat(settings.LongTimeFormat, [&](const FormatToken& t) {
    switch (t.Item) {
      case FormatItem::Hour: out += Padded(twelveHour ? (time.hour() + 11) % 12 + 1 : time.hour(), t.Width); break;
      case FormatItem::Minute: out += Padded(time.minute(), t.Width); break;
      case FormatItem::Second: out += Padded(time.second(), t.Width); break;
      case FormatItem::AmPm: out += time.hour() < 12 ? settings.TimeAMString : settings.TimePMString; break;
      case FormatItem::TimeSeparator: out += settings.TimeSeparator; break;
      default: out += t.Text; break;
    }
  });
  return out;
}

QString DateTimeToStr(const TDateTime& moment, const DateSettings& settings) {
  QString text = DateToStr(moment.Date, settings);
  if (moment.Time.msecsSinceStartOfDay() != 0) text += ' ' + TimeToStr(moment.Time, settings);
  return text;
}

std::optional<QDate> TryStrToDate(QStringView text, const QDate& today, const DateSettings& settings) {
  Scanner s(text);
  auto date = ScanDate(s, today, settings);
  if (!date || !s.AtEnd()) return std::nullopt;
  return date;
}

std::optional<TDateTime> TryStrToDateTime(QStringView text, const QDate& today, const DateSettings& settings) {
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
