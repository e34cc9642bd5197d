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
const Settings kYearDayMonth{"yyyy.dd.mm", {"yyyy.dd.mm", '.', "hh.nn.ss", '.', "", ""}};
const Settings kBlankAfterDot{"dd. mm. yy", {"dd. mm. yy", '.', "hh:nn:ss", ':', "", ""}};

struct ParseCase {
  const Settings* settings;
  const char* text;
  std::optional<TDateTime> expected;  // empty: does not parse
};

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return {MakeDate(y, m, d), MakeTime(h, n, s)}; }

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
    EXPECT_EQ(TryStrToDateTime(c.text, kToday, c.settings->settings), c.expected)
        << c.settings->name << " '" << c.text << "'";
  }
}

TEST(DateText, DateOnlyParserAcceptsNothingAfterTheDate) {
  for (const ParseCase& c : kDateTimeCases) {
    const bool dateAlone = c.expected && c.expected->Time == MakeTime(0, 0) &&
                           std::string_view(c.text).find(':') == std::string_view::npos;
    EXPECT_EQ(TryStrToDate(c.text, kToday, c.settings->settings),
              dateAlone ? std::optional<TDate>(c.expected->Date) : std::nullopt)
        << c.settings->name << " '" << c.text << "'";
  }
}

TEST(DateText, StrToDateRaisesTheConversionError) {
  try {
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
  EXPECT_EQ(DateToStr(date, {"dd/mm/yyyy", '.', "hh:nn:ss", ':', "", ""}), "07.03.2026");
  EXPECT_EQ(DateToStr(date, kFinalDot.settings), "7.3.2026.");
  EXPECT_EQ(DateToStr(date, kMixed.settings), "07/03-2026");
  EXPECT_EQ(DateToStr(date, kBlankAfterDot.settings), "07. 03. 26");
  EXPECT_EQ(DateToStr(MakeDate(2005, 3, 7), {"m/d/y", '/', "hh:nn:ss", ':', "", ""}), "3/7/5");
}

TEST(DateText, DateAndTimeLeavesMidnightOut) {
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16), GermanDateSettings()), "16.12.2026");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16, 9, 5, 3), GermanDateSettings()), "16.12.2026 09:05:03");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16, 0, 0, 1), GermanDateSettings()), "16.12.2026 00:00:01");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16, 21, 5, 3), USDateSettings()), "12/16/2026 9:05:03 PM");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 16, 0, 30), USDateSettings()), "12/16/2026 12:30:00 AM");
}

TEST(DateText, FormattedDatesParseBack) {
  for (const Settings* s : {&kGerman, &kUS, &kIso, &kFinalDot, &kMixed, &kYearDayMonth, &kBlankAfterDot}) {
    for (TDate d = MakeDate(2026, 1, 1); d.year() == std::chrono::year(2026);
         d = std::chrono::sys_days(d) + std::chrono::days(17)) {
      EXPECT_EQ(TryStrToDate(DateToStr(d, s->settings), kToday, s->settings), d) << s->name;
      const TDateTime moment{d, MakeTime(13, 14, 15)};
      EXPECT_EQ(TryStrToDateTime(DateTimeToStr(moment, s->settings), kToday, s->settings), moment) << s->name;
    }
  }
}

// The time of day the windows show and write: hours and minutes in the
// locale's form, seconds only where the time has some.
TEST(DateText, TimeOfDayLeavesTheSecondsOutUnlessThereAreAny) {
  const struct {
    const Settings* settings;
    TTime time;
    const char* text;
  } cases[] = {
      {&kGerman, MakeTime(18, 0), "18:00"},       {&kGerman, MakeTime(0, 0), "00:00"},
      {&kGerman, MakeTime(9, 5, 30), "09:05:30"}, {&kUS, MakeTime(18, 0), "6:00 PM"},
      {&kUS, MakeTime(0, 30), "12:30 AM"},        {&kUS, MakeTime(12, 0, 1), "12:00:01 PM"},
      {&kYearDayMonth, MakeTime(7, 8), "07.08"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeOfDayToStr(c.time, c.settings->settings), c.text) << c.settings->name;
    EXPECT_EQ(TryStrToTime(c.text, c.settings->settings), c.time) << c.settings->name << " '" << c.text << "'";
  }
}

TEST(DateText, TimeParserTakesWhatTheDateTimeParserTakesAfterTheDate) {
  const struct {
    const char* text;
    std::optional<TTime> time;
  } cases[] = {
      {"18:00", MakeTime(18, 0)},
      {" 9 ", MakeTime(9, 0)},
      {"6 PM", MakeTime(18, 0)},
      {"am 12:05", MakeTime(0, 5)},
      {"23:59:59", MakeTime(23, 59, 59)},
      {"24:00", std::nullopt},
      {"18:", std::nullopt},
      {"", std::nullopt},
      {"18.00", std::nullopt},
      {"18:00 x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToTime(c.text, GermanDateSettings()), c.time) << "'" << c.text << "'";
}

TEST(DateText, DateAndTimeReadsWhichOfTheTwoTheTextHas) {
  const struct {
    const char* text;
    std::optional<TDateAndTime> value;
  } cases[] = {
      {"24.12.2026", TDateAndTime{MakeDate(2026, 12, 24), std::nullopt}},
      {"24.12.2026 18:00", TDateAndTime{MakeDate(2026, 12, 24), MakeTime(18, 0)}},
      {"24.12.2026 0:00", TDateAndTime{MakeDate(2026, 12, 24), MakeTime(0, 0)}},  // a time, though midnight
      {"(24.12.2026)", std::nullopt},
      {"24.12.2026 x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TryStrToDateAndTime(c.text, kToday, GermanDateSettings()), c.value) << "'" << c.text << "'";
    if (c.value) {
      EXPECT_EQ(StrToDateAndTime(c.text, GermanDateSettings()), *c.value);
    }
  }
  EXPECT_EQ(DateAndTimeToStr({MakeDate(2026, 12, 24), MakeTime(18, 0)}, GermanDateSettings()), "24.12.2026 18:00");
  EXPECT_EQ(DateAndTimeToStr({MakeDate(2026, 12, 24), MakeTime(0, 0)}, GermanDateSettings()), "24.12.2026 00:00");
  EXPECT_EQ(DateAndTimeToStr({MakeDate(2026, 12, 24), std::nullopt}, USDateSettings()), "12/24/2026");
  EXPECT_EQ(DateAndTimeToStr({MakeDate(2026, 12, 24), MakeTime(18, 0)}, USDateSettings()), "12/24/2026 6:00 PM");
  try {
    StrToDateAndTime("(1.1.2020)", GermanDateSettings());
    ADD_FAILURE() << "no error raised";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'(1.1.2020)' is not a valid date");
  }
}

TEST(DateText, DayAndMonthInTheShortFormatsOrder) {
  const TDate date = MakeDate(2026, 3, 7);
  EXPECT_EQ(DayMonthToStr(date, GermanDateSettings()), "07.03");
  EXPECT_EQ(DayMonthToStr(date, USDateSettings()), "3/7");
  EXPECT_EQ(DayMonthToStr(date, IsoDateSettings()), "03-07");
  EXPECT_EQ(DayMonthToStr(date, kYearDayMonth.settings), "07.03");
}

}  // namespace
