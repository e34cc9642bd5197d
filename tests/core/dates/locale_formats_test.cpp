// The date formats of every installed locale, as FromLocale reads them.
#include "core/dates/date_settings.h"
#include "core/dates/date_text.h"

#include "support/date_printers.h"
#include "support/installed_locales.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The order of day ('d'), month ('m') and year ('y') in a strftime date
// format, read straight from its conversions.
std::string FieldOrder(const std::string& format) {
  std::string order;
  for (size_t i = 0; i < format.size(); ++i) {
    // Only conversions count; literal text and separators are skipped.
    if (format[i] != '%') continue;
    while (i + 1 < format.size() && std::string("-_0^#EO").find(format[i + 1]) != std::string::npos) ++i;
    // A '%' at the very end adds nothing.
    if (++i >= format.size()) break;
    switch (format[i]) {
      case 'd':
      case 'e': order += 'd'; break;
      case 'm':
      // Month names count as the month field.
      case 'b':
      case 'B':
      case 'h': order += 'm'; break;
      case 'y':
        // "%C%y-%m-%d" gives "ymd", with a single 'y'.
        if (order.empty() || order.back() != 'y') order += 'y';  // %C%y is one year
        break;
      case 'C':
      case 'Y': order += 'y'; break;
      // In strftime, %D stands for %m/%d/%y and %F for %Y-%m-%d.
      case 'D': order += "mdy"; break;
      case 'F': order += "ymd"; break;
      // Weekdays, times and other conversions name no date field.
      default: break;
    }
  }
  return order;
}

// The runs of digits in a text, as numbers.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  // -1 marks that no run of digits is open.
  int value = -1;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      // "16.12.2026" yields 16, 12 and 2026.
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (value >= 0) {
      numbers.push_back(value);
      value = -1;
    }
  }
  // A run that reaches the end of the text is closed here.
  if (value >= 0) numbers.push_back(value);
  return numbers;
}

std::vector<TDate> SampleDates() {
  using namespace std::chrono;
  std::vector<TDate> dates;
  // The years lie on both sides of 2000 and 2100, where two-digit years change century; 2100 has
  // no 29 February.
  for (const int y : {1999, 2000, 2001, 2009, 2026, 2099, 2100, 2101}) {
    for (int m = 1; m <= 12; ++m) {
      const int last = int(unsigned(year_month_day_last(year(y), month_day_last(month(unsigned(m)))).day()));
      // Days 1, 9 and 10 cover one and two digits, and last is the month's final day.
      for (const int d : {1, 9, 10, last}) dates.push_back(MakeDate(y, m, d));
    }
  }
  // 29 February 2000 is a leap day in a century year.
  dates.push_back(MakeDate(2000, 2, 29));
  return dates;
}

// Every locale the system has. None is left out: where a locale's short
// format is made of words or names, the program writes the numbers alone.
TEST(LocaleFormats, WrittenDatesReadBackInTheLocalesOrder) {
  const std::vector<std::string> locales = InstalledLocales();
  ASSERT_GT(locales.size(), 100u) << "locales-all is not installed";
  const std::vector<TDate> dates = SampleDates();
  for (const std::string& name : locales) {
    TimeLocale locale(name);
    ASSERT_TRUE(locale.Ok()) << name;
    // The locale's own format, used to check the written text independently of FromLocale.
    const std::string format = nl_langinfo(D_FMT);
    const std::string order = FieldOrder(format);
    // Each format must name day, month and year once each, so each text must carry exactly three
    // numbers.
    ASSERT_EQ(order.size(), 3u) << name << " " << format;
    const DateSettings settings = DateSettings::FromLocale();
    for (const TDate& date : dates) {
      const std::string text = DateToStr(date, settings);
      const std::vector<int> numbers = Numbers(text);
      ASSERT_EQ(numbers.size(), 3u) << name << " " << format << " '" << text << "'";
      const int day = int(unsigned(date.day())), month = int(unsigned(date.month())), year = int(date.year());
      for (size_t i = 0; i < 3; ++i) {
        const int expected = order[i] == 'd' ? day : order[i] == 'm' ? month : year;
        // The year may appear in full or as its last two digits; for 2101, Numbers gives 1 from
        // "01", and 2101 % 100 is 1.
        const bool matches = numbers[i] == expected || (order[i] == 'y' && numbers[i] == year % 100);
        ASSERT_TRUE(matches) << name << " " << format << " '" << text << "' field " << i;
      }
      // Today in the same century, as for a task added today.
      ASSERT_EQ(TryStrToDate(text, date, settings), date) << name << " '" << text << "'";
      ASSERT_EQ(TryStrToDateTime(text, date, settings), (TDateTime{date, MakeTime(0, 0)}))
          << name << " '" << text << "'";
      // Zero seconds, so locales whose time shows none still read back the exact moment.
      const TDateTime afternoon{date, MakeTime(13, 4)};  // some locales show no seconds
      const std::string clock = DateTimeToStr(afternoon, settings);
      ASSERT_EQ(TryStrToDateTime(clock, date, settings), afternoon) << name << " '" << clock << "'";
    }
  }
}

struct WrittenCase {
  const char* locale;
  const char* december16;  // 2026-12-16
  const char* january5;    // 2026-01-05
  const char* clock;       // 2026-12-16 21:05:03
};

// The texts differ in padding, in a separator after the year (sr_RS, lv_LV), in year-first order,
// and in a two-digit year with the locale's own PM string (hi_IN).
const WrittenCase kWritten[] = {
    {"de_DE.UTF-8", "16.12.2026", "05.01.2026", "16.12.2026 21:05:03"},
    {"en_US.UTF-8", "12/16/2026", "01/05/2026", "12/16/2026 09:05:03 PM"},
    {"cs_CZ.UTF-8", "16.12.2026", "5.1.2026", "16.12.2026 21:05:03"},
    {"hi_IN.UTF-8", "16/12/26", "5/1/26", "16/12/26 09:05:03 \u0905\u092a\u0930\u093e\u0939\u094d\u0928"},
    {"sr_RS.UTF-8", "16.12.2026.", "05.01.2026.", "16.12.2026. 21:05:03"},
    {"lv_LV.UTF-8", "2026.12.16.", "2026.01.05.", "2026.12.16. 21:05:03"},
    {"ja_JP.UTF-8", "2026/12/16", "2026/01/05", "2026/12/16 21:05:03"},
    {"ko_KR.UTF-8", "2026/12/16", "2026/01/05", "2026/12/16 21:05:03"},
    {"zh_CN.UTF-8", "2026/12/16", "2026/01/05", "2026/12/16 21:05:03"},
};

TEST(LocaleFormats, WrittenTextOfSomeLocales) {
  for (const WrittenCase& c : kWritten) {
    TimeLocale locale(c.locale);
    ASSERT_TRUE(locale.Ok()) << c.locale;
    const DateSettings settings = DateSettings::FromLocale();
    EXPECT_EQ(DateToStr(MakeDate(2026, 12, 16), settings), c.december16) << c.locale;
    EXPECT_EQ(DateToStr(MakeDate(2026, 1, 5), settings), c.january5) << c.locale;
    EXPECT_EQ(DateTimeToStr({MakeDate(2026, 12, 16), MakeTime(21, 5, 3)}, settings), c.clock) << c.locale;
  }
}

TEST(LocaleFormats, FinalSeparatorIsOptionalWhereTheLocaleHasOne) {
  TimeLocale locale("sr_RS.UTF-8");
  ASSERT_TRUE(locale.Ok());
  const DateSettings settings = DateSettings::FromLocale();
  const TDate today = MakeDate(2026, 12, 16);
  EXPECT_EQ(TryStrToDate("16.12.2026.", today, settings), MakeDate(2026, 12, 16));
  // Blanks around the numbers and separators are allowed.
  EXPECT_EQ(TryStrToDate(" 16 . 12 . 2026 . ", today, settings), MakeDate(2026, 12, 16));
  EXPECT_EQ(TryStrToDate("16.12.2026", today, settings), MakeDate(2026, 12, 16));
  // Two numbers with the final dot give day and month of this year.
  EXPECT_EQ(TryStrToDate("5.1.", today, settings), MakeDate(2026, 1, 5));
  EXPECT_EQ(TryStrToDate("5.1.98.", today, settings), MakeDate(2098, 1, 5));
  EXPECT_EQ(TryStrToDateTime("16.12.2026. 14:30", today, settings), (TDateTime{today, MakeTime(14, 30)}));
  EXPECT_EQ(TryStrToDate("16.12.2026..", today, settings), std::nullopt);
  EXPECT_EQ(TryStrToDate("16.12.2026.5", today, settings), std::nullopt);
  EXPECT_EQ(TryStrToDate("16.12.2026. 14:30", today, settings), std::nullopt);
}

}  // namespace
