#pragma once
// The user's date and time conventions, as the formatter and the parsers use
// them. The formats are written in the tokens format_tokens.h reads: d dd m
// mm y yy yyyy for dates; h hh n nn s ss and "ampm" (the locale's
// designators) for times; "/" and ":" stand for the separators. Texts in UTF-8.
#include <string>
#include <string_view>

struct DateSettings {
  std::string ShortDateFormat;
  char32_t DateSeparator = '/';
  std::string LongTimeFormat;
  char32_t TimeSeparator = ':';
  std::string TimeAMString;
  std::string TimePMString;

  // Read from the LC_TIME locale in effect; "m/d/yy" with "/" where it gives none.
  static DateSettings FromLocale();
  // Maps strftime formats ("%d.%m.%Y", "%-d/%-m/%y", "%H:%M:%S") to the
  // tokens above, keeping the order, widths and punctuation. A date format
  // that joins its fields with words or names (%Y年%m月%d日, %d %b %Y) gives
  // the numbers in its order joined by "/"; a time format with words gives
  // them joined by ":". Returns false where the date format lacks a day, a
  // month or a year, or holds anything else but a weekday.
  static bool FromStrftime(std::string_view dateFormat, std::string_view timeFormat, std::string_view am,
                           std::string_view pm, DateSettings& out);
};

// The settings every date text of the program uses: read from the locale on
// first use unless a test has put its own in place.
const DateSettings& CurrentDateSettings();
void SetCurrentDateSettings(const DateSettings& settings);
