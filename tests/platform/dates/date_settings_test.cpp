/*
 * Checks how locale strftime date and time patterns become the program's short date format, date
 * separator and long time format, and that unusable patterns are refused. It also checks that a
 * 12-hour clock without locale AM/PM names falls back to AM and PM, and that the process-wide
 * current settings can be swapped.
 */
#include "platform/dates/date_settings.h"
#include "platform/dates/date_text.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
  const char* dateFormat;
  const char* timeFormat;
  const char* am;
  const char* pm;
  const char* expectedDate;  // empty: not usable
  QChar expectedSeparator;
  const char* expectedTime;
};

// %D and %F expand to their fixed forms, %e gives a single d, and %r or %p add ampm. A pattern
// with weekday or month names, or an empty one, maps to nothing.
const LocaleCase kCases[] = {
    {"%d.%m.%Y", "%T", "", "", "dd.mm.yyyy", '.', "hh:nn:ss"},
    {"%m/%d/%y", "%r", "AM", "PM", "mm/dd/yy", '/', "hh:nn:ss ampm"},
    {"%D", "%H:%M:%S", "", "", "mm/dd/yy", '/', "hh:nn:ss"},
    {"%F", "%R", "", "", "yyyy-mm-dd", '-', "hh:nn"},
    {"%Y-%m-%d", "%I:%M:%S %p", "", "", "yyyy-mm-dd", '-', "hh:nn:ss ampm"},
    {"%e/%m/%Y", "%H.%M.%S", "", "", "d/mm/yyyy", '/', "hh.nn.ss"},
    {"%a %d %b %Y", "%T", "", "", "", QChar(), ""},
    {"", "", "", "", "", QChar(), ""},
};

TEST(DateSettings, MapsTheLocaleFormats) {
  for (const LocaleCase& c : kCases) {
    DateSettings s;
    const bool ok = DateSettings::FromStrftime(c.dateFormat, c.timeFormat, c.am, c.pm, s);
    // A case must succeed exactly when it lists an expected date format.
    EXPECT_EQ(ok, *c.expectedDate != 0) << c.dateFormat;
    if (!ok) continue;
    EXPECT_EQ(s.ShortDateFormat, c.expectedDate) << c.dateFormat;
    EXPECT_EQ(s.DateSeparator, c.expectedSeparator) << c.dateFormat;
    EXPECT_EQ(s.LongTimeFormat, c.expectedTime) << c.timeFormat;
  }
}

TEST(DateSettings, TwelveHourClockWithoutLocaleDesignatorsUsesAmPm) {
  DateSettings s;
  ASSERT_TRUE(DateSettings::FromStrftime("%m/%d/%Y", "%I:%M %p", "", "", s));
  // 15:04 on a 12-hour clock prints as 03:04 followed by the fallback PM.
  EXPECT_EQ(TimeToStr(QTime(15, 4), s), "03:04 PM");
}

TEST(DateSettings, CurrentSettingsCanBeReplaced) {
  SetCurrentDateSettings(DateSettings::German());
  EXPECT_EQ(DateToStr(QDate(2026, 12, 24)), "24.12.2026");
  SetCurrentDateSettings(DateSettings::Iso());
  EXPECT_EQ(DateToStr(QDate(2026, 12, 24)), "2026-12-24");
}

}  // namespace
