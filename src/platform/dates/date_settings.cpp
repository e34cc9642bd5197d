/*
 * Converts the C library locale's strftime formats into DateSettings: a short date of d, m and y
 * tokens with its separator, and a time of h, n and s tokens with an optional "ampm". FromLocale
 * reads the formats and designators with nl_langinfo, decoded from LC_TIME's character set, and
 * FromStrftime parses each format into Pieces and reduces them with DateFormatOf and TimeFormatOf.
 * CurrentDateSettings holds the result in one static, filled on first use unless
 * SetCurrentDateSettings filled it earlier.
 */
#include "date_settings.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One piece of a strftime format: a conversion or the literal text between.
struct Piece {
  enum Kind { Literal, Day, Month, MonthName, Year, Century, Weekday, Hour, Hour12, Minute, Second, AmPm, Zone } kind;
  // Literals, weekdays, designators and zones carry 0; a month name carries 2, so it is written as
  // "mm".
  int width = 0;  // digits written: 1 unpadded, 2 or 4
  QString text;   // a literal's text
};

bool ParseFormat(const QString& format, std::vector<Piece>& out, int depth = 0);

// The conversion `c` with the flag `flag` (0 for none).
bool AddConversion(QChar c, QChar flag, std::vector<Piece>& out, int depth) {
  // "-" and "_" drop the zeros (we write no padding blanks), "0" keeps them;
  // "^" and "#" change only the case of names.
  const auto digits = [&](int padded) { return flag == '-' || flag == '_' ? 1 : padded; };
  // A conversion not listed fails AddConversion and with it the whole ParseFormat. %e, %k and %l
  // pad with blanks by default, so they give unpadded numbers unless the "0" flag asks for zeros;
  // %D, %F, %T, %R and %r are parsed as their expansions one level down.
  switch (c.unicode()) {
    case 'd': out.push_back({Piece::Day, digits(2), {}}); return true;
    case 'e': out.push_back({Piece::Day, flag == '0' ? 2 : 1, {}}); return true;
    case 'm': out.push_back({Piece::Month, digits(2), {}}); return true;
    case 'b':
    case 'B':
    case 'h': out.push_back({Piece::MonthName, 2, {}}); return true;
    case 'y': out.push_back({Piece::Year, digits(2), {}}); return true;
    case 'Y': out.push_back({Piece::Year, 4, {}}); return true;
    case 'C': out.push_back({Piece::Century, 2, {}}); return true;
    case 'a':
    case 'A': out.push_back({Piece::Weekday, 0, {}}); return true;
    case 'H': out.push_back({Piece::Hour, digits(2), {}}); return true;
    case 'k': out.push_back({Piece::Hour, flag == '0' ? 2 : 1, {}}); return true;
    case 'I': out.push_back({Piece::Hour12, digits(2), {}}); return true;
    case 'l': out.push_back({Piece::Hour12, flag == '0' ? 2 : 1, {}}); return true;
    case 'M': out.push_back({Piece::Minute, digits(2), {}}); return true;
    case 'S': out.push_back({Piece::Second, digits(2), {}}); return true;
    case 'p':
    case 'P': out.push_back({Piece::AmPm, 0, {}}); return true;
    case 'Z':
    case 'z': out.push_back({Piece::Zone, 0, {}}); return true;
    case 'n':
    case 't': out.push_back({Piece::Literal, 0, " "}); return true;
    case '%': out.push_back({Piece::Literal, 0, "%"}); return true;
    case 'D': return ParseFormat("%m/%d/%y", out, depth + 1);
    case 'F': return ParseFormat("%Y-%m-%d", out, depth + 1);
    case 'T': return ParseFormat("%H:%M:%S", out, depth + 1);
    case 'R': return ParseFormat("%H:%M", out, depth + 1);
    case 'r': return ParseFormat("%I:%M:%S %p", out, depth + 1);
    default: return false;
  }
}

bool ParseFormat(const QString& format, std::vector<Piece>& out, int depth) {
  if (depth > 1) return false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c != '%') {
      if (out.empty() || out.back().kind != Piece::Literal) out.push_back({Piece::Literal, 0, {}});
      out.back().text += c;
      continue;
    }
    QChar flag;
    while (i + 1 < format.size() && QStringView(u"-_0^#").contains(format.at(i + 1))) flag = format.at(++i);
    while (i + 1 < format.size() && format.at(i + 1).isDigit()) ++i;  // a field width
    // Era and alternative-digit forms are written with the plain digits.
    if (i + 1 < format.size() && (format.at(i + 1) == 'E' || format.at(i + 1) == 'O')) ++i;
    // A "%" ending the format, after any flags, width or modifier, has no conversion and fails
    // here.
    if (++i >= format.size() || !AddConversion(format.at(i), flag, out, depth)) return false;
  }
  return true;
}

// Literal text made only of punctuation and blanks separates numbers as the
// locale writes them; letters (年, 월, "eko") are words.
bool IsPunctuation(const QString& text) {
  for (const QChar c : text)
    if (!c.isPunct() && !c.isSpace()) return false;
  return true;
}

QString DigitsToken(QChar letter, int width) { return QString(width, letter); }

std::optional<std::pair<QString, QChar>> DateFormatOf(std::vector<Piece> pieces) {
  // "%C%y" is the year in four digits.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    // "%C%y" becomes one four-digit Year and the Century is erased, so only a Century without a
    // two-digit year after it reaches the rejecting default case below.
    if (pieces[i].kind == Piece::Century && pieces[i + 1].kind == Piece::Year && pieces[i + 1].width != 4) {
      pieces[i + 1].width = 4;
      pieces.erase(pieces.begin() + qsizetype(i));
    }
  }
  struct Field {
    QString token;
    QString before;  // the literal between the previous field and this one
  };
  std::vector<Field> fields;
  QString pending, trailing;
  // seen marks day, month and year (slots 0 to 2): a repeated one rejects the format, and all
  // three are required.
  bool words = false, seen[3] = {};
  for (const Piece& p : pieces) {
    int slot = -1;
    QString token;
    switch (p.kind) {
      case Piece::Literal: pending += p.text; continue;
      case Piece::Weekday: words = true; continue;
      case Piece::Day: slot = 0, token = DigitsToken('d', p.width); break;
      case Piece::MonthName: words = true; [[fallthrough]];
      case Piece::Month: slot = 1, token = DigitsToken('m', p.width); break;
      case Piece::Year: slot = 2, token = DigitsToken('y', p.width); break;
      default: return std::nullopt;  // a time, a zone, a lone century
    }
    if (seen[slot]) return std::nullopt;
    seen[slot] = true;
    // Digits run together ("%Y%m%d") or letters between fields make a word form; the trimmed test
    // is needed since an empty text passes IsPunctuation. So when words stays false, the second
    // field's gap holds a non-blank character, as the separator choice below needs.
    if (!fields.empty() && (pending.trimmed().isEmpty() || !IsPunctuation(pending))) words = true;
    fields.push_back({token, fields.empty() ? QString() : pending});
    pending.clear();
  }
  if (!seen[0] || !seen[1] || !seen[2]) return std::nullopt;
  // Only trailing spaces are cut: "%d. %m. %Y. " ends in "yyyy.".
  trailing = pending;
  while (trailing.endsWith(' ')) trailing.chop(1);
  if (!IsPunctuation(trailing)) words = true;

  QString format;
  // Example: "%Y年%m月%d日" gives "yyyy/mm/dd" with '/'.
  if (words) {
    // The numbers alone, in the locale's order: the form its users read
    // where a word form does not fit.
    for (const Field& f : fields) format += (format.isEmpty() ? "" : "/") + f.token;
    return std::pair{format, QChar('/')};
  }
  QChar separator;
  for (const Field& f : fields) {
    // '/' is chosen when any gap holds one, else the first non-blank character of the second
    // field's gap: "%d.%m.%Y" gives "dd.mm.yyyy" with '.', "%Y-%m-%d" gives "yyyy-mm-dd" with '-'.
    if (f.before.contains('/')) separator = '/';
    format += f.before + f.token;
  }
  if (separator.isNull()) separator = fields[1].before.trimmed().at(0);
  return std::pair{format + trailing, separator};
}

// The hour, minute and second joined by the locale's separator (":" where it
// uses words or none), the designator before or after them as the locale
// puts it; time zones and other text around them are left out.
std::optional<std::pair<QString, QChar>> TimeFormatOf(const std::vector<Piece>& pieces) {
  QString hour, minute, second, separator, pending;
  bool words = false, twelveHour = false, amPm = false, amPmFirst = false, amPmJoined = false;
  for (const Piece& p : pieces) {
    switch (p.kind) {
      case Piece::Literal: pending += p.text; continue;
      case Piece::Zone: continue;
      case Piece::AmPm:
        amPm = true;
        amPmFirst = hour.isEmpty();
        // amPmJoined tells whether no literal stands between the designator and the number beside
        // it; when the designator comes first, the hour sets it on arrival.
        if (!amPmFirst) amPmJoined = pending.isEmpty();  // "%I:%M%p"
        pending.clear();
        continue;
      case Piece::Hour12: twelveHour = true; [[fallthrough]];
      case Piece::Hour:
        if (!hour.isEmpty()) return std::nullopt;
        hour = DigitsToken('h', p.width);
        if (amPm) amPmJoined = pending.isEmpty();  // "%p%I.%M.%S"
        pending.clear();
        continue;
      case Piece::Minute: minute = DigitsToken('n', p.width); break;
      case Piece::Second: second = DigitsToken('s', p.width); break;
      default: return std::nullopt;
    }
    // Between two of the numbers.
    const QString between = pending.trimmed();
    // The hour's gap is not checked; a minute or second gap counts only when it is one punctuation
    // mark after trimming and follows the hour, else the form is words and ":" is used. The first
    // valid gap serves both joins: "%Hh%M" gives "hh:nn".
    if (hour.isEmpty() || between.size() != 1 || !IsPunctuation(between))
      words = true;
    else if (separator.isEmpty())
      separator = between;
    pending.clear();
  }
  // Without an hour, or with seconds but no minutes, no h, n, s form exists and FromStrftime falls
  // back.
  if (hour.isEmpty() || (!second.isEmpty() && minute.isEmpty())) return std::nullopt;
  if (words || separator.isEmpty()) separator = ":";
  QString format = hour;
  if (!minute.isEmpty()) format += separator + minute;
  if (!second.isEmpty()) format += separator + second;
  // A designator beside a 24-hour hour is dropped. "%I:%M:%S %p" gives "hh:nn:ss ampm", and "%p
  // %I:%M" gives "ampm hh:nn".
  if (amPm && twelveHour) {
    const QString blank = amPmJoined ? "" : " ";
    format = amPmFirst ? "ampm" + blank + format : format + blank + "ampm";
  }
  return std::pair{format, separator.at(0)};
}

}  // namespace

bool DateSettings::FromStrftime(const QString& dateFormat, const QString& timeFormat, const QString& am,
                                const QString& pm, DateSettings& out) {
  // out is written only once the date format converts, so a false return leaves it untouched.
  std::vector<Piece> datePieces, timePieces;
  if (!ParseFormat(dateFormat, datePieces)) return false;
  const auto date = DateFormatOf(datePieces);
  if (!date) return false;
  out.ShortDateFormat = date->first;
  out.DateSeparator = date->second;
  // An unconvertible time format does not fail the call; "hh:nn:ss" with ':' is used.
  const auto time = ParseFormat(timeFormat, timePieces) ? TimeFormatOf(timePieces) : std::nullopt;
  out.LongTimeFormat = time ? time->first : "hh:nn:ss";
  out.TimeSeparator = time ? time->second : QChar(':');
  out.TimeAMString = am;
  out.TimePMString = pm;
  // "ampm" needs both designators, so one empty designator replaces both with "AM" and "PM".
  if (out.LongTimeFormat.contains("ampm") && (am.isEmpty() || pm.isEmpty())) {
    out.TimeAMString = "AM";
    out.TimePMString = "PM";
  }
  return true;
}

namespace {

// The character set LC_TIME's texts are written in (that of its locale, not
// necessarily the program's LC_CTYPE).
std::string TimeCodeset() {
  const char* name = setlocale(LC_TIME, nullptr);
  // Only LC_CTYPE is built from LC_TIME's locale name, enough for nl_langinfo_l to report its
  // CODESET; without a name or on a failed newlocale, UTF-8 is assumed.
  locale_t locale = name ? newlocale(LC_CTYPE_MASK, name, locale_t(0)) : locale_t(0);
  if (!locale) return "UTF-8";
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

QString Decoded(const char* bytes, const std::string& codeset) {
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return QString::fromUtf8(bytes);
  iconv_t converter = iconv_open("UTF-8", codeset.c_str());
  if (converter == iconv_t(-1)) return QString::fromUtf8(bytes);
  // Four output bytes per input byte plus four; a failure to open or to convert falls back to
  // reading the bytes as UTF-8.
  std::string in(bytes), out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const bool ok = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
  iconv_close(converter);
  if (!ok) return QString::fromUtf8(bytes);
  return QString::fromUtf8(out.data(), qsizetype(out.size() - outLeft));
}

}  // namespace

DateSettings DateSettings::FromLocale() {
  DateSettings settings;
  const std::string codeset = TimeCodeset();
  const auto info = [&](nl_item item) { return Decoded(nl_langinfo(item), codeset); };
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
  // SetCurrentDateSettings assigns into this same object, so a reference returned earlier reads
  // the new settings.
  if (!Current()) Current() = DateSettings::FromLocale();
  return *Current();
}

void SetCurrentDateSettings(const DateSettings& settings) { Current() = settings; }
