#pragma once
// Dates as the user writes them: formatting in the short date format and the
// two parsers (date alone; date with an optional time of day).
#include "date_settings.h"
#include "date_time.h"

#include <optional>

QString DateToStr(const QDate& date, const DateSettings& settings = CurrentDateSettings());
QString TimeToStr(const QTime& time, const DateSettings& settings = CurrentDateSettings());
// The short date, then a blank and the long time unless the time is midnight.
QString DateTimeToStr(const TDateTime& moment, const DateSettings& settings = CurrentDateSettings());

// Two or three numbers in the short format's order, nothing after them.
// `today` supplies the year for two numbers and the century for short years.
std::optional<QDate> TryStrToDate(QStringView text, const QDate& today,
                                  const DateSettings& settings = CurrentDateSettings());
// As TryStrToDate, optionally followed by a time of day.
std::optional<TDateTime> TryStrToDateTime(QStringView text, const QDate& today,
                                          const DateSettings& settings = CurrentDateSettings());

// TryStrToDate against today's date; raises EConvertError
// "'%s' is not a valid date" when the text does not parse.
QDate StrToDate(const QString& text, const DateSettings& settings = CurrentDateSettings());
