/*
 * Tests the date text functions under several DateSettings. One table serves both parsers:
 * TryStrToDateTime must return each expected value, and TryStrToDate must return the same date
 * wherever the text holds a date alone. kToday supplies the year for two-number input and the
 * century for two-digit years. The formatting tests check the output of DateToStr and
 * DateTimeToStr, and that every formatted text parses back to its value.
 */
#include "core/dates/date_text.h"
#include "core/dates/convert_error.h"
#include "support/date_printers.h"
#include "support/date_settings_samples.h"

#include <gtest/gtest.h>

namespace {

const TDate kToday = MakeDate(2026, 12, 16);

struct Settings {
  const char* name;
  DateSettings settings;
};
const Settings kGerman{"German", GermanDateSettings()};
const Settings kUS{"US", USDateSettings()};
const Settings kIso{"Iso", IsoDateSettings()};
const Settings kFinalDot{"d.m.yyyy.", {"d.m.yyyy.", '.', "hh:nn:ss", ':', "", ""}};
const Settings kMixed{"dd/mm-yyyy", {"dd/mm-yyyy", '/', "hh:nn:ss", ':', "", ""}};
// Its time format uses '.', so "14.30" after the date reads as a time.
const Settings kYearDayMonth{"yyyy.dd.mm", {"yyyy.dd.mm", '.', "hh.nn.ss", '.', "", ""}};
const Settings kBlankAfterDot{"dd. mm. yy", {"dd. mm. yy", '.', "hh:nn:ss", ':', "", ""}};

struct ParseCase {
  const Settings* settings;
  const char* text;
  std::optional<TDateTime> expected;  // empty: does not parse
};

// Without the time arguments, the moment is midnight.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return {MakeDate(y, m, d), MakeTime(h, n, s)}; }

// "29.2.2027" fails because 2027 has no leap day. Hours run from 0 to 23 and minutes from 0 to 59.
// AM and PM are read in either case even under German settings, and 12 AM becomes hour 0. Only
// kFinalDot accepts a separator after the last number.
const ParseCase kDateTimeCases[] = {
    {&kGerman, "16.12.2026", At(2026, 12, 16)},
    {&kGerman, "1.11.98", At(2098, 11, 1)},  // short years land in the current century
    {&kGerman, "1.11.0098", At(2098, 11, 1)},
    {&kGerman, " 3 . 4 . 2027 ", At(2027, 4, 3)},
    {&kGerman, "3.4", At(2026, 4, 3)},  // two numbers: this year
    {&kGerman, "29.2.2028", At(2028, 2, 29)},
    {&kGerman, "29.2.2027", std::nullopt},
    {&kGerman, "31.4.2027", std::nullopt},
    {&kGerman, "1.13.2027", std::nullopt},
    {&kGerman, "0.1.2027", std::nullopt},
    {&kGerman, "16.12.2026 14:30", At(2026, 12, 16, 14, 30)},
    {&kGerman, "16.12.2026 14", At(2026, 12, 16, 14)},
    {&kGerman, "16.12.2026 14:30:15", At(2026, 12, 16, 14, 30, 15)},
    {&kGerman, "16.12.2026 24:00", std::nullopt},
    {&kGerman, "16.12.2026 12:60", std::nullopt},
    {&kGerman, "16.12.2026 2:05 PM", At(2026, 12, 16, 14, 5)},
    {&kGerman, "16.12.2026 am 12:05", At(2026, 12, 16, 0, 5)},
    {&kGerman, "16.12.2026 13:00 PM", std::nullopt},  // with a designator the hour is 1 to 12
    {&kGerman, "16.12.2026 0:00 AM", std::nullopt},
    {&kGerman, "16.12.2026 x", std::nullopt},
    {&kGerman, "16.12.2026 14:", std::nullopt},
    {&kGerman, "12/16/2026", std::nullopt},
    {&kGerman, "", std::nullopt},
    {&kGerman, "(16.12.2026)", std::nullopt},
    {&kGerman, "16.12.", std::nullopt},
    {&kGerman, "16..12", std::nullopt},
    {&kUS, "12/16/2026", At(2026, 12, 16)},
    {&kUS, "2/29/28", At(2028, 2, 29)},
    {&kUS, "12/16", At(2026, 12, 16)},
    {&kUS, "12/16/2026 9:15:00 PM", At(2026, 12, 16, 21, 15)},
    {&kUS, "1.11.98", std::nullopt},
    {&kUS, "16/12/2026", std::nullopt},
    {&kIso, "2026-12-16", At(2026, 12, 16)},
    {&kIso, "12-16", At(2026, 12, 16)},  // two numbers: month and day
    {&kIso, "99-1-2", At(2099, 1, 2)},
    {&kIso, "2026-12-16 07:08", At(2026, 12, 16, 7, 8)},
    {&kFinalDot, "16.12.2026.", At(2026, 12, 16)},
    {&kFinalDot, "16.12.2026", At(2026, 12, 16)},
    {&kFinalDot, "16.12.", At(2026, 12, 16)},
    {&kFinalDot, "1.11.98. 6:07", At(2098, 11, 1, 6, 7)},
    {&kFinalDot, "16.12.2026. .", std::nullopt},
    {&kFinalDot, ".16.12.2026", std::nullopt},
    {&kMixed, "16/12-2026", At(2026, 12, 16)},
    {&kMixed, "16/12/2026", At(2026, 12, 16)},  // the separator serves at every place
    {&kMixed, "16-12-2026", std::nullopt},
    {&kMixed, "16-12", std::nullopt},
    {&kYearDayMonth, "2026.16.12", At(2026, 12, 16)},
    {&kYearDayMonth, "16.12", At(2026, 12, 16)},  // two numbers: day and month as the format has them
    {&kYearDayMonth, "2026.16.12 14.30", At(2026, 12, 16, 14, 30)},
    {&kYearDayMonth, "2026.12.16", std::nullopt},
    {&kBlankAfterDot, "16. 12. 26", At(2026, 12, 16)},
    {&kBlankAfterDot, "16.12.26", At(2026, 12, 16)},
};

TEST(DateText, DateTimeParserFollowsTheShortFormat) {
  for (const ParseCase& c : kDateTimeCases) {
    // An empty expected optional requires the parser to return empty.
    EXPECT_EQ(TryStrToDateTime(c.text, kToday, c.settings->settings), c.expected)
        << c.settings->name << " '" << c.text << "'";
  }
}

TEST(DateText, DateOnlyParserAcceptsNothingAfterTheDate) {
  for (const ParseCase& c : kDateTimeCases) {
    // A case counts as a date alone when it parses to midnight and holds no colon. "16.12.2026 14"
    // parses to 14:00, so TryStrToDate must reject it.
    const bool dateAlone = c.expected && c.expected->Time == MakeTime(0, 0) &&
                           std::string_view(c.text).find(':') == std::string_view::npos;
    EXPECT_EQ(TryStrToDate(c.text, kToday, c.settings->settings),
              dateAlone ? std::optional<TDate>(c.expected->Date) : std::nullopt)
        << c.settings->name << " '" << c.text << "'";
  }
}

TEST(DateText, StrToDateRaisesTheConversionError) {
  try {
    // The text in parentheses is no date, so StrToDate throws, and the message quotes the text.
    StrToDate("(1.1.2020)", GermanDateSettings());
    FAIL() << "no error raised";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'(1.1.2020)' is not a valid date");
  }
}

TEST(DateText, FormatsInTheShortDateFormat) {
  const TDate date = MakeDate(2026, 3, 7);
  EXPECT_EQ(DateToStr(date, GermanDateSettings()), "07.03.2026");
  EXPECT_EQ(DateToStr(date, USDateSettings()), "3/7/2026");
  EXPECT_EQ(DateToStr(date, IsoDateSettings()), "2026-03-07");
  EXPECT_EQ(DateToStr(date, {"m/d/yy", '/', "hh:nn:ss", ':', "", ""}), "3/7/26");
  // The format's '/' is written as the settings' separator '.'.
  EXPECT_EQ(DateToStr(date, {"dd/mm/yyyy", '.', "hh:nn:ss", ':', "", ""}), "07.03.2026");
  EXPECT_EQ(DateToStr(date, kFinalDot.settings), "7.3.2026.");
  EXPECT_EQ(DateToStr(date, kMixed.settings), "07/03-2026");
  EXPECT_EQ(DateToStr(date, kBlankAfterDot.settings), "07. 03. 26");
  // "y" writes the year without century or padding, so 2005 becomes "5".
  EXPECT_EQ(DateToStr(MakeDate(2005, 3, 7), {"m/d/y", '/', "hh:nn:ss", ':', "", ""}), "3/7/5");
}

TEST(DateText, DateAndTimeLeavesMidnightOut) {
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16), GermanDateSettings()), "16.12.2026");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16, 9, 5, 3), GermanDateSettings()), "16.12.2026 09:05:03");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16, 0, 0, 1), GermanDateSettings()), "16.12.2026 00:00:01");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16, 21, 5, 3), USDateSettings()), "12/16/2026 9:05:03 PM");
  // US settings use the 12-hour clock, so 00:30 is written 12:30 AM.
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16, 0, 30), USDateSettings()), "12/16/2026 12:30:00 AM");
}

TEST(DateText, FormattedDatesParseBack) {
  for (const Settings* s : {&kGerman, &kUS, &kIso, &kFinalDot, &kMixed, &kYearDayMonth, &kBlankAfterDot}) {
    // Steps of 17 days from 1 January reach every month of 2026 and stop at the end of the year.
    for (TDate d = MakeDate(2026, 1, 1); d.year() == std::chrono::year(2026);
         d = std::chrono::sys_days(d) + std::chrono::days(17)) {
      // With kToday in the same year, two-digit years return to 2026.
      EXPECT_EQ(TryStrToDate(DateToStr(d, s->settings), kToday, s->settings), d) << s->name;
      const TDateTime moment{d, MakeTime(13, 14, 15)};
      // 13:14:15 checks that the PM side and the seconds survive the round trip.
      EXPECT_EQ(TryStrToDateTime(DateTimeToStr(moment, s->settings), kToday, s->settings), moment) << s->name;
    }
  }
}

}  // namespace
