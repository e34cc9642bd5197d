/*
 * Writes dates and times in the user's short date and long time formats, and parses typed dates
 * (optionally with a time) against the short date format. Writers walk the format with WalkFormat.
 * Parsers first reduce the format to a DateLayout, cached by LayoutOf, then drive a Scanner
 * cursor: ScanDate reads two or three numbers and ScanTime an hour with optional minutes, seconds
 * and designator. The Try functions fail unless only blanks remain after what they read.
 */
#include "date_text.h"

#include "clock.h"
#include "convert_error.h"
#include "core/text/characters.h"
#include "core/text/utf8.h"
#include "format_tokens.h"

#include <cstdint>

namespace {

// A longer number is kept whole: Padded(7, 2) gives "07", Padded(2024, 2) gives "2024".
std::string Padded(long long value, int width) {
  std::string digits = std::to_string(value);
  if (digits.size() < std::size_t(width)) digits.insert(0, std::size_t(width) - digits.size(), '0');
  return digits;
}

// Any width but 4 keeps only the year within its century: 2005 gives "05" at width 2 and "5" at
// width 1.
std::string YearText(int year, int width) {
  if (width == 4) return Padded(year, 4);
  return Padded(year % 100, width);
}

bool IsBlank(char c) { return c == ' '; }

// The same case-blind test FormatTokenAt applies to start an AmPm token, so TimeToStr uses a
// 12-hour clock when the format holds a designator.
bool ContainsAmPm(std::string_view format) {
  for (std::size_t i = 0; i + 4 <= format.size(); ++i) {
    const auto lower = [&](std::size_t k) {
      const char c = format[i + k];
      return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    };
    if (lower(0) == 'a' && lower(1) == 'm' && lower(2) == 'p' && lower(3) == 'm') return true;
  }
  return false;
}

// Where the date fields stand in a short date format and what the format puts
// between and after them.
struct DateLayout {
  FormatItem Order[3] = {};
  int Count = 0;
  std::string_view Gaps[3];  // Gaps[i] follows field i; Gaps[2] is the final text
};

DateLayout ReadLayout(std::string_view format) {
  DateLayout layout;
  WalkFormat(format, [&](const FormatToken& t) {
    switch (t.Item) {
      case FormatItem::Day:
      case FormatItem::Month:
      case FormatItem::Year:
        // Fields past the third are counted but not stored; ScanDate then refuses the layout
        // because Count is not 3.
        if (layout.Count < 3) layout.Order[layout.Count] = t.Item;
        ++layout.Count;
        break;
      case FormatItem::DateSeparator:
      case FormatItem::Literal:
        // Text before the first field, or after a fourth, belongs to no gap.
        if (layout.Count >= 1 && layout.Count <= 3) {
          std::string_view& gap = layout.Gaps[layout.Count - 1];
          // The tokens of one gap are adjacent in the format.
          gap = gap.empty() ? t.Text : std::string_view(gap.data(), gap.size() + t.Text.size());
        }
        break;
      default: break;
    }
  });
  return layout;
}

// The layout of the last format asked for: the parsers run once per task
// row, always with the same settings (on the one thread of the program).
const DateLayout& LayoutOf(const std::string& format) {
  static bool read = false;
  static std::string cachedFormat;
  static DateLayout cached;
  // Comparing the text, not the string's address, keeps the cache for new settings that carry the
  // same format.
  if (!read || cachedFormat != format) {
    read = true;
    cachedFormat = format;  // the layout's views point into this copy
    cached = ReadLayout(cachedFormat);
  }
  return cached;
}

// A cursor over the text for the parsers; blanks are skipped before each item.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : FText(text) {}

  std::size_t Position() const { return FPos; }
  void Restore(std::size_t position) { FPos = position; }

  void SkipBlanks() {
    while (FPos < FText.size() && IsBlank(FText[FPos])) ++FPos;
  }
  bool AtEnd() {
    SkipBlanks();
    return FPos >= FText.size();
  }
  bool Number(int& value) {
    SkipBlanks();
    const std::size_t start = FPos;
    std::int64_t n = 0;
    while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') {
      // Only the first nine digits are added up, so n stays within int; a longer run is refused
      // whole below.
      if (FPos - start < 9) n = n * 10 + (FText[FPos] - '0');
      ++FPos;
    }
    if (FPos == start || FPos - start > 9) return false;
    value = int(n);
    return true;
  }
  bool Char(char32_t c) {
    SkipBlanks();
    const TCharacter next = CharacterAt(FText.substr(FPos));
    if (next.Length > 0 && next.Code == c) {
      FPos += next.Length;
      return true;
    }
    return false;
  }
  // Matches a piece of a date format ("/" standing for `separator`), blanks
  // in either allowed anywhere; an empty or all-blank piece matches nothing.
  bool FormatText(std::string_view piece, char32_t separator) {
    const std::size_t start = FPos;
    bool matched = false;
    for (TCharacter c; !piece.empty(); piece.remove_prefix(c.Length)) {
      c = CharacterAt(piece);
      if (c.Code == ' ') continue;
      if (!Char(c.Code == '/' ? separator : c.Code)) {
        FPos = start;
        return false;
      }
      matched = true;
    }
    if (!matched) FPos = start;
    return matched;
  }
  // Matches `word` without regard to case.
  bool Word(std::string_view word) {
    SkipBlanks();
    // An empty word, such as a locale without designators, never matches, so ScanDesignator falls
    // back to "AM" and "PM".
    if (word.empty()) return false;
    std::size_t at = FPos;
    for (TCharacter w; !word.empty(); word.remove_prefix(w.Length)) {
      w = CharacterAt(word);
      const TCharacter t = CharacterAt(FText.substr(at));
      // The cursor moves only after the whole word matches; a partial match leaves it in place.
      if (t.Length == 0 || LowerCase(t.Code) != LowerCase(w.Code)) return false;
      at += t.Length;
    }
    FPos = at;
    return true;
  }

 private:
  std::string_view FText;
  std::size_t FPos = 0;
};

// The date separator, or the text the format has at that place.
bool ScanGap(Scanner& s, std::string_view gap, const DateSettings& settings) {
  // The settings' separator as a single character is tried before the format's own gap text, such
  // as ". " in "d. m. yyyy".
  return s.Char(settings.DateSeparator) || s.FormatText(gap, settings.DateSeparator);
}

std::optional<TDate> ScanDate(Scanner& s, const TDate& today, const DateSettings& settings) {
  const DateLayout& layout = LayoutOf(settings.ShortDateFormat);
  // A format without exactly three fields cannot be parsed.
  if (layout.Count != 3) return std::nullopt;
  int n[3] = {};
  if (!s.Number(n[0]) || !ScanGap(s, layout.Gaps[0], settings) || !s.Number(n[1])) return std::nullopt;
  // The third number is optional. Without a gap and a number after it, the cursor returns to just
  // after the second number, so "5.3" still parses and the final text can still match.
  const std::size_t afterTwo = s.Position();
  const bool three = ScanGap(s, layout.Gaps[1], settings) && s.Number(n[2]);
  if (!three) s.Restore(afterTwo);
  // The final text may be absent; the result is ignored.
  s.FormatText(layout.Gaps[2], settings.DateSeparator);  // the format's final text, if any

  const int thisYear = int(today.year());
  int y = 0, m = 0, d = 0;
  if (three) {
    for (int i = 0; i < 3; ++i) {
      if (layout.Order[i] == FormatItem::Day) d = n[i];
      if (layout.Order[i] == FormatItem::Month) m = n[i];
      if (layout.Order[i] == FormatItem::Year) y = n[i];
    }
    // A year of at most 99 takes today's century: "24" in 2025 gives 2024, "99" gives 2099, and
    // "0024" also gives 2024.
    if (y <= 99) y += thisYear / 100 * 100;
  } else {
    // Two numbers are day and month in the order the format has them.
    y = thisYear;
    // The first day or month field in Order decides. For "yyyy-mm-dd" that is the month, so "3-5"
    // reads as 5 March.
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
  // The range test screens the numbers before MakeDate; ok() then refuses days past the month's
  // end, such as 31 April.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const TDate date = MakeDate(y, m, d);
  if (!date.ok()) return std::nullopt;
  return date;
}

// 0 when no designator follows, 1 for AM, 2 for PM.
int ScanDesignator(Scanner& s, const DateSettings& settings) {
  // The locale's designator and the English AM and PM are both accepted.
  if (s.Word(settings.TimeAMString) || s.Word("AM")) return 1;
  if (s.Word(settings.TimePMString) || s.Word("PM")) return 2;
  return 0;
}

std::optional<TTime> ScanTime(Scanner& s, const DateSettings& settings) {
  // A designator may stand before the hour; if none does, one is looked for after the numbers.
  int designator = ScanDesignator(s, settings);
  int h = 0, n = 0, sec = 0;
  if (!s.Number(h)) return std::nullopt;
  // Minutes and seconds are optional, but a separator with no number after it fails the time.
  if (s.Char(settings.TimeSeparator)) {
    if (!s.Number(n)) return std::nullopt;
    if (s.Char(settings.TimeSeparator) && !s.Number(sec)) return std::nullopt;
  }
  if (designator == 0) designator = ScanDesignator(s, settings);
  if (designator != 0) {
    if (h < 1 || h > 12) return std::nullopt;
    // 12 AM becomes hour 0 and 12 PM stays 12 (12 % 12 + 12); 3 PM gives 15.
    h = h % 12 + (designator == 2 ? 12 : 0);
  }
  if (h > 23 || n > 59 || sec > 59) return std::nullopt;
  return MakeTime(h, n, sec);
}

}  // namespace

std::string DateToStr(const TDate& date, const DateSettings& settings) {
  std::string out;
  WalkFormat(settings.ShortDateFormat, [&](const FormatToken& t) {
    switch (t.Item) {
      case FormatItem::Day: out += Padded(unsigned(date.day()), t.Width); break;
      case FormatItem::Month: out += Padded(unsigned(date.month()), t.Width); break;
      case FormatItem::Year: out += YearText(int(date.year()), t.Width); break;
      case FormatItem::DateSeparator: AppendUtf8(out, settings.DateSeparator); break;
      default: out += t.Text; break;
    }
  });
  return out;
}

std::string TimeToStr(const TTime& time, const DateSettings& settings) {
  const bool twelveHour = ContainsAmPm(settings.LongTimeFormat);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
  const long long hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
  std::string out;
  WalkFormat(settings.LongTimeFormat, [&](const FormatToken& t) {
    switch (t.Item) {
      // (hour + 11) % 12 + 1 maps hour 0 to 12, 13 to 1 and 12 to 12.
      case FormatItem::Hour: out += Padded(twelveHour ? (hour + 11) % 12 + 1 : hour, t.Width); break;
      case FormatItem::Minute: out += Padded(minute, t.Width); break;
      case FormatItem::Second: out += Padded(second, t.Width); break;
      case FormatItem::AmPm: out += hour < 12 ? settings.TimeAMString : settings.TimePMString; break;
      case FormatItem::TimeSeparator: AppendUtf8(out, settings.TimeSeparator); break;
      default: out += t.Text; break;
    }
  });
  return out;
}

std::string DateTimeToStr(const TDateTime& moment, const DateSettings& settings) {
  std::string text = DateToStr(moment.Date, settings);
  // Midnight is written as the date alone, as TryStrToDateTime reads a date with no time as
  // midnight.
  if (moment.Time != TTime(0)) text += ' ' + TimeToStr(moment.Time, settings);
  return text;
}

std::optional<TDate> TryStrToDate(std::string_view text, const TDate& today, const DateSettings& settings) {
  Scanner s(text);
  auto date = ScanDate(s, today, settings);
  // AtEnd skips blanks, so only blanks may follow the date.
  if (!date || !s.AtEnd()) return std::nullopt;
  return date;
}

std::optional<TDateTime> TryStrToDateTime(std::string_view text, const TDate& today, const DateSettings& settings) {
  Scanner s(text);
  const auto date = ScanDate(s, today, settings);
  if (!date) return std::nullopt;
  if (s.AtEnd()) return TDateTime{*date, TTime(0)};
  // After the date, anything but blanks must be a full time.
  const auto time = ScanTime(s, settings);
  if (!time || !s.AtEnd()) return std::nullopt;
  return TDateTime{*date, *time};
}

TDate StrToDate(std::string_view text, const DateSettings& settings) {
  if (auto date = TryStrToDate(text, Date(), settings)) return *date;
  throw EConvertError("'" + std::string(text) + "' is not a valid date");
}
