#pragma once
// The user's date and time conventions, as the formatter and the parsers use
// them. Format tokens: d dd m mm yy yyyy for dates; h hh n nn s ss and
// "ampm" (the locale's designators) for times; "/" in a date format and ":"
// in a time format stand for the separators.
#include <QString>

struct DateSettings {
  QString ShortDateFormat;
  QChar DateSeparator;
  QString LongTimeFormat;
  QChar TimeSeparator;
  QString TimeAMString;
  QString TimePMString;

  static DateSettings German();  // dd.mm.yyyy, hh:nn:ss
  static DateSettings US();      // m/d/yyyy, h:nn:ss ampm
  static DateSettings Iso();     // yyyy-mm-dd, hh:nn:ss
  // Read from the LC_TIME locale in effect; "m/d/yy" with "/" where it gives none.
  static DateSettings FromLocale();
  // Maps strftime formats ("%d.%m.%Y", "%H:%M:%S") to the tokens above;
  // returns false for a format the program cannot use.
  static bool FromStrftime(const QString& dateFormat, const QString& timeFormat, const QString& am, const QString& pm,
                           DateSettings& out);
};

// The settings every date text of the program uses: read from the locale on
// first use unless a test has put its own in place.
const DateSettings& CurrentDateSettings();
void SetCurrentDateSettings(const DateSettings& settings);
