#include "date_settings.h"

#include "core/text/characters.h"
#include "core/text/utf8.h"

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
  int width = 0;     // digits written: 1 unpadded, 2 or 4
  std::string text;  // a literal's text
};

bool ParseFormat(std::string_view format, std::vector<Piece>& out, int depth = 0);

// The conversion `c` with the flag `flag` (0 for none).
bool AddConversion(char c, char flag, std::vector<Piece>& out, int depth) {
  // "-" and "_" drop the zeros (we write no padding blanks), "0" keeps them;
  // "^" and "#" change only the case of names.
  const auto digits = [&](int padded) { return flag == '-' || flag == '_' ? 1 : padded; };
  switch (c) {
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

bool ParseFormat(std::string_view format, std::vector<Piece>& out, int depth) {
  if (depth > 1) return false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      if (out.empty() || out.back().kind != Piece::Literal) out.push_back({Piece::Literal, 0, {}});
      out.back().text += c;
      continue;
    }
    char flag = 0;
    while (i + 1 < format.size() && std::string_view("-_0^#").find(format[i + 1]) != std::string_view::npos)
      flag = format[++i];
    while (i + 1 < format.size() && format[i + 1] >= '0' && format[i + 1] <= '9') ++i;  // a field width
    // Era and alternative-digit forms are written with the plain digits.
    if (i + 1 < format.size() && (format[i + 1] == 'E' || format[i + 1] == 'O')) ++i;
    if (++i >= format.size() || !AddConversion(format[i], flag, out, depth)) return false;
  }
  return true;
}

// Literal text made only of punctuation and blanks separates numbers as the
// locale writes them; letters (年, 월, "eko") are words.
bool AllPunctuation(std::string_view text) {
  for (TCharacter c; !text.empty(); text.remove_prefix(c.Length)) {
    c = CharacterAt(text);
    if (!IsPunctuation(c.Code) && !IsSpace(c.Code)) return false;
  }
  return true;
}

// The text without white space at either end.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty()) {
    const TCharacter first = CharacterAt(text);
    if (!IsSpace(first.Code)) break;
    text.remove_prefix(first.Length);
  }
  while (!text.empty()) {
    // The last character: back over its continuation bytes.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && text.size() - start < 4) --start;
    const TCharacter last = CharacterAt(text.substr(start));
    if (last.Length != text.size() - start) start = text.size() - 1;  // a stray byte: one character of its own
    if (!IsSpace(CharacterAt(text.substr(start)).Code)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string DigitsToken(char letter, int width) { return std::string(std::size_t(width), letter); }

std::optional<std::pair<std::string, char32_t>> DateFormatOf(std::vector<Piece> pieces) {
  // "%C%y" is the year in four digits.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (pieces[i].kind == Piece::Century && pieces[i + 1].kind == Piece::Year && pieces[i + 1].width != 4) {
      pieces[i + 1].width = 4;
      pieces.erase(pieces.begin() + std::ptrdiff_t(i));
    }
  }
  struct Field {
    std::string token;
    std::string before;  // the literal between the previous field and this one
  };
  std::vector<Field> fields;
  std::string pending, trailing;
  bool words = false, seen[3] = {};
  for (const Piece& p : pieces) {
    int slot = -1;
    std::string token;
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
    if (!fields.empty() && (Trimmed(pending).empty() || !AllPunctuation(pending))) words = true;
    fields.push_back({token, fields.empty() ? std::string() : pending});
    pending.clear();
  }
  if (!seen[0] || !seen[1] || !seen[2]) return std::nullopt;
  trailing = pending;
  while (trailing.ends_with(' ')) trailing.pop_back();
  if (!AllPunctuation(trailing)) words = true;

  std::string format;
  if (words) {
    // The numbers alone, in the locale's order: the form its users read
    // where a word form does not fit.
    for (const Field& f : fields) format += (format.empty() ? "" : "/") + f.token;
    return std::pair{format, U'/'};
  }
  char32_t separator = 0;
  for (const Field& f : fields) {
    if (f.before.find('/') != std::string::npos) separator = '/';
    format += f.before + f.token;
  }
  if (separator == 0) separator = CharacterAt(Trimmed(fields[1].before)).Code;
  return std::pair{format + trailing, separator};
}

// The hour, minute and second joined by the locale's separator (":" where it
// uses words or none), the designator before or after them as the locale
// puts it; time zones and other text around them are left out.
std::optional<std::pair<std::string, char32_t>> TimeFormatOf(const std::vector<Piece>& pieces) {
  std::string hour, minute, second, separator, pending;
  bool words = false, twelveHour = false, amPm = false, amPmFirst = false, amPmJoined = false;
  for (const Piece& p : pieces) {
    switch (p.kind) {
      case Piece::Literal: pending += p.text; continue;
      case Piece::Zone: continue;
      case Piece::AmPm:
        amPm = true;
        amPmFirst = hour.empty();
        if (!amPmFirst) amPmJoined = pending.empty();  // "%I:%M%p"
        pending.clear();
        continue;
      case Piece::Hour12: twelveHour = true; [[fallthrough]];
      case Piece::Hour:
        if (!hour.empty()) return std::nullopt;
        hour = DigitsToken('h', p.width);
        if (amPm) amPmJoined = pending.empty();  // "%p%I.%M.%S"
        pending.clear();
        continue;
      case Piece::Minute: minute = DigitsToken('n', p.width); break;
      case Piece::Second: second = DigitsToken('s', p.width); break;
      default: return std::nullopt;
    }
    // Between two of the numbers.
    const std::string_view between = Trimmed(pending);
    const TCharacter only = CharacterAt(between);
    // One character of the Basic Multilingual Plane.
    if (hour.empty() || only.Length != between.size() || only.Code >= 0x10000 || !AllPunctuation(between))
      words = true;
    else if (separator.empty())
      separator = between;
    pending.clear();
  }
  if (hour.empty() || (!second.empty() && minute.empty())) return std::nullopt;
  if (words || separator.empty()) separator = ":";
  std::string format = hour;
  if (!minute.empty()) format += separator + minute;
  if (!second.empty()) format += separator + second;
  if (amPm && twelveHour) {
    const std::string blank = amPmJoined ? "" : " ";
    format = amPmFirst ? "ampm" + blank + format : format + blank + "ampm";
  }
  return std::pair{format, CharacterAt(separator).Code};
}

}  // namespace

bool DateSettings::FromStrftime(std::string_view dateFormat, std::string_view timeFormat, std::string_view am,
                                std::string_view pm, DateSettings& out) {
  std::vector<Piece> datePieces, timePieces;
  if (!ParseFormat(dateFormat, datePieces)) return false;
  const auto date = DateFormatOf(datePieces);
  if (!date) return false;
  out.ShortDateFormat = date->first;
  out.DateSeparator = date->second;
  const auto time = ParseFormat(timeFormat, timePieces) ? TimeFormatOf(timePieces) : std::nullopt;
  out.LongTimeFormat = time ? time->first : "hh:nn:ss";
  out.TimeSeparator = time ? time->second : U':';
  out.TimeAMString = am;
  out.TimePMString = pm;
  if (out.LongTimeFormat.find("ampm") != std::string::npos && (am.empty() || pm.empty())) {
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
  locale_t locale = name ? newlocale(LC_CTYPE_MASK, name, locale_t(0)) : locale_t(0);
  if (!locale) return "UTF-8";
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

// The text with every byte that begins no UTF-8 character as U+FFFD.
std::string ValidUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  for (TCharacter c; !bytes.empty(); bytes.remove_prefix(c.Length)) {
    c = CharacterAt(bytes);
    out.append(c.Code == 0xFFFD ? std::string_view("\xEF\xBF\xBD") : bytes.substr(0, c.Length));
  }
  return out;
}

std::string Decoded(const char* bytes, const std::string& codeset) {
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return ValidUtf8(bytes);
  iconv_t converter = iconv_open("UTF-8", codeset.c_str());
  if (converter == iconv_t(-1)) return ValidUtf8(bytes);
  std::string in(bytes), out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const bool ok = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
  iconv_close(converter);
  if (!ok) return ValidUtf8(bytes);
  return ValidUtf8(std::string_view(out.data(), out.size() - outLeft));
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
  if (!Current()) Current() = DateSettings::FromLocale();
  return *Current();
}

void SetCurrentDateSettings(const DateSettings& settings) { Current() = settings; }
