/*
 * Splits a date or time format into tokens, one per call: FormatTokenAt reads the token starting
 * at index i and returns its item, its field width and a view of the format text it covers. That
 * view points into the caller's format.
 */
#include "format_tokens.h"

#include <optional>

namespace {

// ASCII capitals fold to lower case and other ASCII stays as it is. Anything from 0x80 up becomes
// '\0', so a non-ASCII character never counts as a field letter or as part of "ampm".
char Lower(QChar c) {
  const char16_t u = c.unicode();
  return u >= 'A' && u <= 'Z' ? char(u - 'A' + 'a') : u < 0x80 ? char(u) : '\0';
}

std::optional<FormatItem> FieldOf(QChar c) {
  switch (Lower(c)) {
    case 'd': return FormatItem::Day;
    case 'm': return FormatItem::Month;
    case 'y': return FormatItem::Year;
    case 'h': return FormatItem::Hour;
    case 'n': return FormatItem::Minute;
    case 's': return FormatItem::Second;
    default: return std::nullopt;
  }
}

bool StartsAmPm(QStringView format, qsizetype i) {
  return i + 4 <= format.size() && Lower(format.at(i)) == 'a' && Lower(format.at(i + 1)) == 'm' &&
         Lower(format.at(i + 2)) == 'p' && Lower(format.at(i + 3)) == 'm';
}

}  // namespace

FormatToken FormatTokenAt(QStringView format, qsizetype i) {
  // "ampm" is tested before the field letters, so it becomes one AmPm token in any case rather
  // than a literal 'a' followed by a Month run.
  if (StartsAmPm(format, i)) return {FormatItem::AmPm, 0, format.mid(i, 4)};
  const QChar c = format.at(i);
  if (const auto field = FieldOf(c)) {
    qsizetype n = 1;
    while (i + n < format.size() && Lower(format.at(i + n)) == Lower(c)) ++n;
    // A run of one letter in either case makes one field. For years, "y" gives width 1, "yy" width
    // 2, and "yyy" or "yyyy" width 4. Other fields stop at 2, so "ddd" is a Day of width 2.
    const int width = *field == FormatItem::Year ? (n >= 3 ? 4 : int(n)) : (n >= 2 ? 2 : 1);
    return {*field, width, format.mid(i, n)};
  }
  if (c == '/') return {FormatItem::DateSeparator, 0, format.mid(i, 1)};
  if (c == ':') return {FormatItem::TimeSeparator, 0, format.mid(i, 1)};
  // A literal runs until the next field letter, separator or "ampm", so "dd. mm" gives Day, then
  // the Literal ". ", then Month.
  qsizetype n = 1;
  while (i + n < format.size()) {
    const QChar next = format.at(i + n);
    if (FieldOf(next) || next == '/' || next == ':' || StartsAmPm(format, i + n)) break;
    ++n;
  }
  return {FormatItem::Literal, 0, format.mid(i, n)};
}
