/*
 * Reads one token of the date and time format language at a byte: an "ampm" designator, a run of
 * one field letter, a separator, or literal bytes up to the next token. WalkFormat advances by
 * each token's text length.
 */
#include "format_tokens.h"

#include <optional>

namespace {

// A byte of a UTF-8 text: only ASCII letters are tokens, so the bytes of
// any other character stay literal text.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::optional<FormatItem> FieldOf(char c) {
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

bool StartsAmPm(std::string_view format, std::size_t i) {
  return i + 4 <= format.size() && Lower(format[i]) == 'a' && Lower(format[i + 1]) == 'm' &&
         Lower(format[i + 2]) == 'p' && Lower(format[i + 3]) == 'm';
}

}  // namespace

FormatToken FormatTokenAt(std::string_view format, std::size_t i) {
  if (StartsAmPm(format, i)) return {FormatItem::AmPm, 0, format.substr(i, 4)};
  const char c = format[i];
  if (const auto field = FieldOf(c)) {
    std::size_t n = 1;
    while (i + n < format.size() && Lower(format[i + n]) == Lower(c)) ++n;
    // Three or more year letters give width 4, so "yyy" acts as "yyyy"; other fields stop at 2, so
    // "ddd" is a padded day.
    const int width = *field == FormatItem::Year ? (n >= 3 ? 4 : int(n)) : (n >= 2 ? 2 : 1);
    return {*field, width, format.substr(i, n)};
  }
  if (c == '/') return {FormatItem::DateSeparator, 0, format.substr(i, 1)};
  if (c == ':') return {FormatItem::TimeSeparator, 0, format.substr(i, 1)};
  std::size_t n = 1;
  while (i + n < format.size()) {
    const char next = format[i + n];
    // Without the StartsAmPm test, the "a" of "ampm" would join the literal and its "m" would read
    // as a month.
    if (FieldOf(next) || next == '/' || next == ':' || StartsAmPm(format, i + n)) break;
    ++n;
  }
  return {FormatItem::Literal, 0, format.substr(i, n)};
}
