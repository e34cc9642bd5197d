/*
 * Checks how DateSettings::FromStrftime turns a locale's strftime date and time formats and its
 * AM/PM strings into a short date format, a date separator and a long time format. It also checks
 * that SetCurrentDateSettings changes what DateToStr uses when given no settings.
 */
#include "core/dates/date_settings.h"
#include "core/dates/date_text.h"
#include "support/date_settings_samples.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
  const char* dateFormat;
  const char* timeFormat;
  const char* am;
  const char* pm;
  const char* expectedDate;    // empty: not usable
  char32_t expectedSeparator;  // 0 where not usable
  const char* expectedTime;
};

// Flags change the padding, as the rows show: "%e" and "%-d" give d, "%0e" gives dd, and "%_m"
// gives m. Where a format holds names or other text, the numbers come out in its order with '/'
// between them. The last six rows fail: there are no numeric day and month, an hour or a day of
// the year sits in the date, a century appears without a year, a day is repeated, or the format is
// empty.
const LocaleCase kCases[] = {
    {"%d.%m.%Y", "%T", "", "", "dd.mm.yyyy", '.', "hh:nn:ss"},
    {"%m/%d/%y", "%r", "AM", "PM", "mm/dd/yy", '/', "hh:nn:ss ampm"},
    {"%D", "%H:%M:%S", "", "", "mm/dd/yy", '/', "hh:nn:ss"},
    {"%F", "%R", "", "", "yyyy-mm-dd", '-', "hh:nn"},
    {"%Y-%m-%d", "%I:%M:%S %p", "", "", "yyyy-mm-dd", '-', "hh:nn:ss ampm"},
    {"%e/%m/%Y", "%H.%M.%S", "", "", "d/mm/yyyy", '/', "hh.nn.ss"},
    {"%-d.%-m.%Y", "%H:%M:%S", "", "", "d.m.yyyy", '.', "hh:nn:ss"},
    {"%_d/%^m/%#y", "%k:%M", "", "", "d/mm/yy", '/', "h:nn"},
    {"%0e-%_m-%Y", "%0k:%M", "", "", "dd-m-yyyy", '-', "hh:nn"},
    {"%-m/%-d/%-y", "%l:%M:%S %p %Z", "", "", "m/d/y", '/', "h:nn:ss ampm"},
    {"%d.%m.%Y.", "%T", "", "", "dd.mm.yyyy.", '.', "hh:nn:ss"},
    {"%d. %m. %y", "%T", "", "", "dd. mm. yy", '.', "hh:nn:ss"},
    {"%d/%m-%Y", "%T", "", "", "dd/mm-yyyy", '/', "hh:nn:ss"},
    {"%d-%m/%Y", "%T", "", "", "dd-mm/yyyy", '/', "hh:nn:ss"},  // "/" in a format is the separator
    {"%Y.%d.%m", "%T", "", "", "yyyy.dd.mm", '.', "hh:nn:ss"},
    {"%C%y-%m-%d", "%T", "", "", "yyyy-mm-dd", '-', "hh:nn:ss"},
    {"%OC%Oy %b %Od %A", "%OH:%OM:%OS", "", "", "yyyy/mm/dd", '/', "hh:nn:ss"},
    {"%d/%m/%Ey", "%p%I.%M.%S %Z", "AM", "PM", "dd/mm/yy", '/', "ampmhh.nn.ss"},
    {"%Y年%m月%d日", "%H時%M分%S秒", "", "", "yyyy/mm/dd", '/', "hh:nn:ss"},
    {"%Y년 %m월 %d일", "%H시 %M분 %S초", "", "", "yyyy/mm/dd", '/', "hh:nn:ss"},
    {"%a, %Y.eko %bren %da", "kl. %H.%M %z", "", "", "yyyy/mm/dd", '/', "hh.nn"},
    {"%a %d %b %Y", "%T", "", "", "dd/mm/yyyy", '/', "hh:nn:ss"},
    {"%d.%m.%Y г.", "%T", "", "", "dd/mm/yyyy", '/', "hh:nn:ss"},
    {"%d %m %Y", "%T", "", "", "dd/mm/yyyy", '/', "hh:nn:ss"},  // blanks alone do not separate numbers
    {"%a %b", "%T", "", "", "", 0, ""},
    {"%d.%m.%Y %H", "%T", "", "", "", 0, ""},
    {"%d.%m.%C", "%T", "", "", "", 0, ""},
    {"%d.%m.%Y %j", "%T", "", "", "", 0, ""},
    {"%d.%m.%d.%Y", "%T", "", "", "", 0, ""},
    {"", "", "", "", "", 0, ""},
};

TEST(DateSettings, MapsTheLocaleFormats) {
  for (const LocaleCase& c : kCases) {
    DateSettings s;
    const bool ok = DateSettings::FromStrftime(c.dateFormat, c.timeFormat, c.am, c.pm, s);
    // ok must be true exactly for the rows with a non-empty expected date.
    EXPECT_EQ(ok, *c.expectedDate != 0) << c.dateFormat;
    if (!ok) continue;
    EXPECT_EQ(s.ShortDateFormat, c.expectedDate) << c.dateFormat;
    EXPECT_EQ(s.DateSeparator, c.expectedSeparator) << c.dateFormat;
    EXPECT_EQ(s.LongTimeFormat, c.expectedTime) << c.timeFormat;
  }
}

TEST(DateSettings, TwelveHourClockWithoutLocaleDesignatorsUsesAmPm) {
  DateSettings s;
  // No designators are given, yet %p still yields an ampm part in the time format.
  ASSERT_TRUE(DateSettings::FromStrftime("%m/%d/%Y", "%I:%M %p", "", "", s));
  EXPECT_EQ(TimeToStr(MakeTime(15, 4), s), "03:04 PM");
}

TEST(DateSettings, CurrentSettingsCanBeReplaced) {
  SetCurrentDateSettings(GermanDateSettings());
  EXPECT_EQ(DateToStr(MakeDate(2026, 12, 24)), "24.12.2026");
  SetCurrentDateSettings(IsoDateSettings());
  EXPECT_EQ(DateToStr(MakeDate(2026, 12, 24)), "2026-12-24");
}

}  // namespace
