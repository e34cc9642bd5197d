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
// Hours and minutes in the long time format's form (its seconds left out:
// "18:00", "6:00 PM"); a time with seconds keeps them.
std::string TimeOfDayToStr(const TTime& time, const DateSettings& settings = CurrentDateSettings());
// The day and the month in the short date format's order ("24.12", "12/24").
std::string DayMonthToStr(const TDate& date, const DateSettings& settings = CurrentDateSettings());

// A date text as the windows read and write it: a date and, optionally, a
// time of day ("24.12.2026 18:00"); none means the whole day.
struct TDateAndTime {
  // A date alone is the whole day.
  TDateAndTime(TDate date, std::optional<TTime> time = std::nullopt) : Date(date), Time(time) {}
  TDate Date;
  std::optional<TTime> Time;
  friend bool operator==(const TDateAndTime&, const TDateAndTime&) = default;
};
// The short date, then a blank and TimeOfDayToStr where there is a time.
std::string DateAndTimeToStr(const TDateAndTime& value, const DateSettings& settings = CurrentDateSettings());

// Two or three numbers in the short format's order, nothing after them.
// `today` supplies the year for two numbers and the century for short years.
std::optional<TDate> TryStrToDate(std::string_view text, const TDate& today,
                                  const DateSettings& settings = CurrentDateSettings());
// As TryStrToDate, optionally followed by a time of day.
std::optional<TDateTime> TryStrToDateTime(std::string_view text, const TDate& today,
                                          const DateSettings& settings = CurrentDateSettings());

// A time of day alone, as TryStrToDateTime takes it after the date.
std::optional<TTime> TryStrToTime(std::string_view text, const DateSettings& settings = CurrentDateSettings());
// A date alone, or a date with a time of day: which of the two the text has.
std::optional<TDateAndTime> TryStrToDateAndTime(std::string_view text, const TDate& today,
                                                const DateSettings& settings = CurrentDateSettings());

// TryStrToDate against today's date; raises EConvertError
// "'%s' is not a valid date" when the text does not parse.
TDate StrToDate(std::string_view text, const DateSettings& settings = CurrentDateSettings());
// TryStrToDateAndTime against today's date, with the same error.
TDateAndTime StrToDateAndTime(std::string_view text, const DateSettings& settings = CurrentDateSettings());
