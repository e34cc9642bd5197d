#pragma once
// Dates as the user writes them: formatting in the short date format and the
// two parsers (date alone; date with an optional time of day). Texts in UTF-8.
#include "date_settings.h"
#include "date_time.h"

#include <optional>
#include <string>
#include <string_view>

std::string DateToStr(const TDate& date, const DateSettings& settings = CurrentDateSettings());
std::string TimeToStr(const TTime& time, const DateSettings& settings = CurrentDateSettings());
// The short date, then a blank and the long time unless the time is midnight.
std::string DateTimeToStr(const TDateTime& moment, const DateSettings& settings = CurrentDateSettings());

// Two or three numbers in the short format's order, nothing after them.
// `today` supplies the year for two numbers and the century for short years.
std::optional<TDate> TryStrToDate(std::string_view text, const TDate& today,
                                  const DateSettings& settings = CurrentDateSettings());
// As TryStrToDate, optionally followed by a time of day.
std::optional<TDateTime> TryStrToDateTime(std::string_view text, const TDate& today,
                                          const DateSettings& settings = CurrentDateSettings());

// TryStrToDate against today's date; raises EConvertError
// "'%s' is not a valid date" when the text does not parse.
TDate StrToDate(std::string_view text, const DateSettings& settings = CurrentDateSettings());
