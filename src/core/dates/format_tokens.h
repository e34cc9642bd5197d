#pragma once
// The program's date and time format language, read token by token. Every
// writer of a format (the date text, the time text, the date picker's display
// format) and the date parser walk a format through this one reader.
//
// Tokens: d dd (day), m mm (month), y (year in the century, unpadded), yy
// (two digits), yyyy (four digits); h hh, n nn, s ss (hour, minute, second);
// "ampm" (the locale's designator); "/" and ":" stand for the date and the
// time separator. Letters are read without regard to case; anything else is
// literal text (UTF-8).
#include <cstddef>
#include <string_view>

enum class FormatItem { Day, Month, Year, Hour, Minute, Second, AmPm, DateSeparator, TimeSeparator, Literal };

struct FormatToken {
  FormatItem Item;
  // Digits: 1 (no padding) or 2; a year: 1, 2 or 4.
  int Width;
  // The part of the format the token was read from.
  std::string_view Text;
};

// The token at byte `i`; never empty while `i` is inside the format.
FormatToken FormatTokenAt(std::string_view format, std::size_t i);

// Calls `visit` with every token of `format`, in order.
template <class Visit>
void WalkFormat(std::string_view format, Visit&& visit) {
  for (std::size_t i = 0; i < format.size();) {
    const FormatToken token = FormatTokenAt(format, i);
    visit(token);
    i += token.Text.size();
  }
}
