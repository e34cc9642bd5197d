/*
 * Checks the days-ahead helpers: reading the key's value as a day count, stepping back from a date
 * by that many days, and the line that announces an entry with the days left until it.
 */
#include "core/session/ahead.h"
#include "support/date_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(Ahead, KeyValuesRead) {
  const struct {
    const char* value;
    unsigned days;
  } cases[] = {
      {"3", 3},  {"1", 1},  {"366", 366},  {"367", 0}, {"0", 0},    {"03", 0}, {"-3", 0},         {"+3", 0},
      {"3 ", 0}, {" 3", 0}, {"3 Tage", 0}, {"", 0},    {"1000", 0}, {"x", 0},  {"9999999999", 0},
  };
  // Only plain digits from 1 to 366 are accepted, with no leading zero, sign or space. Anything
  // else reads as 0, including 0 itself, 367, 1000 and a number too large for unsigned.
  for (const auto& c : cases) EXPECT_EQ(ParseDaysAhead(c.value), c.days) << "'" << c.value << "'";
}

TEST(Ahead, FirstDay) {
  EXPECT_EQ(FirstDayAhead(MakeDate(2026, 12, 24), 3), MakeDate(2026, 12, 21));
  // Stepping back crosses the year end: 3 days before 2 January 2027 is 30 December 2026.
  EXPECT_EQ(FirstDayAhead(MakeDate(2027, 1, 2), 3), MakeDate(2026, 12, 30));
  // 2028 is a leap year, so the day before 1 March is 29 February.
  EXPECT_EQ(FirstDayAhead(MakeDate(2028, 3, 1), 1), MakeDate(2028, 2, 29));
}

TEST(Ahead, Lines) {
  const struct {
    long daysLeft;
    const char* line;
  } cases[] = {
      {3, "24.12.2026 - in 3 Tagen: Geburtstag Anna"},     {2, "24.12.2026 - in 2 Tagen: Geburtstag Anna"},
      {1, "24.12.2026 - morgen: Geburtstag Anna"},         {0, "24.12.2026 - heute: Geburtstag Anna"},
      {366, "24.12.2026 - in 366 Tagen: Geburtstag Anna"},
  };
  // One day left reads as "morgen" and none as "heute". Every other count, even 366, takes the "in
  // N Tagen" form.
  for (const auto& c : cases) EXPECT_EQ(AheadLine("24.12.2026", "Geburtstag Anna", c.daysLeft), c.line);
}

}  // namespace
