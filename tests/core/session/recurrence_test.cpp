/*
 * Tests the repeat rules of a task. They cover reading and writing the key value, a rule word
 * optionally followed by a day of month, and finding that day from a date. They also cover
 * stepping a date by a number of occurrences and catching up a task that came due. The day travels
 * with the rule, so a monthly task on the 31st can fall on 28 February and still come back on 31
 * March. RecurrenceText writes the day only where the date alone would lose it.
 */
#include "core/session/recurrence.h"
#include "support/date_printers.h"
#include "support/moments.h"

#include <gtest/gtest.h>

namespace {

TEST(Recurrence, KeyValuesRead) {
  const struct {
    const char* value;
    Recurrence read;
  } cases[] = {
      {"daily", {TRepeat::Daily, 0}},
      {"weekly", {TRepeat::Weekly, 0}},
      {"monthly", {TRepeat::Monthly, 0}},
      {"yearly", {TRepeat::Yearly, 0}},
      {"monthly,31", {TRepeat::Monthly, 31}},
      {"monthly,30", {TRepeat::Monthly, 30}},
      {"yearly,29", {TRepeat::Yearly, 29}},
      // Anything else repeats nothing.
      {"", {}},
      {"never", {}},
      {"Yearly", {}},
      {"yearly ", {}},
      {"jährlich", {}},
      {"daily,31", {}},
      {"monthly,28", {}},
      {"monthly,32", {}},
      {"monthly,031", {}},
      {"monthly,+31", {}},
      {"monthly,", {}},
      {"monthly,31,1", {}},
  };
  // Only the four lowercase words are read. A day follows only monthly or yearly, as plain digits.
  // monthly,28 is refused along with 32, a leading zero, a sign, an empty day and a second day.
  for (const auto& c : cases) {
    const Recurrence read = ParseRecurrence(c.value);
    // An unread value gives the default Recurrence, so both Rule and Day are compared.
    EXPECT_TRUE(read.Rule == c.read.Rule && read.Day == c.read.Day) << "'" << c.value << "'";
  }
}

TEST(Recurrence, KeyValuesWritten) {
  const struct {
    TRepeat rule;
    unsigned day;
    TDate date;
    const char* text;
  } cases[] = {
      {TRepeat::None, 0, MakeDate(2027, 2, 28), ""},
      {TRepeat::Daily, 31, MakeDate(2027, 2, 28), "daily"},
      {TRepeat::Weekly, 0, MakeDate(2027, 2, 28), "weekly"},
      {TRepeat::Monthly, 31, MakeDate(2027, 1, 31), "monthly"},
      {TRepeat::Monthly, 31, MakeDate(2027, 2, 28), "monthly,31"},
      {TRepeat::Monthly, 30, MakeDate(2027, 4, 30), "monthly"},
      {TRepeat::Yearly, 29, MakeDate(2027, 2, 28), "yearly,29"},
      {TRepeat::Yearly, 29, MakeDate(2028, 2, 29), "yearly"},
  };
  // The day is written only where it differs from the date's own day. monthly,31 on 28 February
  // keeps ",31", but on 31 January it is dropped. Daily drops even 31, and None writes nothing.
  for (const auto& c : cases)
    EXPECT_EQ(RecurrenceText(c.rule, c.day, c.date), c.text) << testing::PrintToString(c.date);
}

TEST(Recurrence, TheDayARuleFallsOn) {
  const struct {
    const char* value;
    TDate date;
    unsigned day;
  } cases[] = {
      {"monthly,31", MakeDate(2027, 2, 28), 31}, {"monthly,31", MakeDate(2027, 4, 30), 31},
      {"monthly,31", MakeDate(2027, 4, 29), 29},  // not a last day: the date was set by hand
      {"monthly,30", MakeDate(2027, 3, 31), 31},  // a day beyond the key's: the date's own
      {"monthly", MakeDate(2027, 2, 28), 28},    {"yearly,29", MakeDate(2027, 2, 28), 29},
      {"yearly,29", MakeDate(2027, 3, 1), 1},    {"daily", MakeDate(2027, 2, 28), 28},
  };
  // The key's day counts only where the date falls short of it on its month's last day. monthly,31
  // on 30 April gives 31, on 29 April the date's 29. A date past the key's day gives its own, and
  // without a key day the date's own day is used.
  for (const auto& c : cases)
    EXPECT_EQ(AnchorDay(ParseRecurrence(c.value), c.date), c.day) << c.value << " " << testing::PrintToString(c.date);
}

TEST(Recurrence, Occurrences) {
  const struct {
    TDate date;
    TRepeat rule;
    unsigned day;
    long steps;
    TDate occurrence;
  } cases[] = {
      {MakeDate(2026, 12, 31), TRepeat::Daily, 31, 1, MakeDate(2027, 1, 1)},
      {MakeDate(2028, 2, 28), TRepeat::Daily, 28, 1, MakeDate(2028, 2, 29)},
      {MakeDate(2026, 12, 28), TRepeat::Weekly, 28, 1, MakeDate(2027, 1, 4)},
      {MakeDate(2026, 12, 28), TRepeat::Weekly, 28, 52, MakeDate(2027, 12, 27)},
      // The 31st falls on the month's last day, and comes back where the month has it.
      {MakeDate(2027, 1, 31), TRepeat::Monthly, 31, 1, MakeDate(2027, 2, 28)},
      {MakeDate(2028, 1, 31), TRepeat::Monthly, 31, 1, MakeDate(2028, 2, 29)},
      {MakeDate(2027, 2, 28), TRepeat::Monthly, 31, 1, MakeDate(2027, 3, 31)},
      {MakeDate(2027, 3, 31), TRepeat::Monthly, 31, 1, MakeDate(2027, 4, 30)},
      {MakeDate(2027, 12, 31), TRepeat::Monthly, 31, 2, MakeDate(2028, 2, 29)},
      {MakeDate(2027, 1, 30), TRepeat::Monthly, 30, 1, MakeDate(2027, 2, 28)},
      {MakeDate(2027, 2, 15), TRepeat::Monthly, 15, 11, MakeDate(2028, 1, 15)},
      // 29 February on 28 February outside leap years, back on the 29th in them.
      {MakeDate(2024, 2, 29), TRepeat::Yearly, 29, 1, MakeDate(2025, 2, 28)},
      {MakeDate(2027, 2, 28), TRepeat::Yearly, 29, 1, MakeDate(2028, 2, 29)},
      {MakeDate(2027, 2, 28), TRepeat::Yearly, 28, 1, MakeDate(2028, 2, 28)},
      {MakeDate(2096, 2, 29), TRepeat::Yearly, 29, 4, MakeDate(2100, 2, 28)},  // 2100 is no leap year
      {MakeDate(2026, 12, 24), TRepeat::Yearly, 24, 3, MakeDate(2029, 12, 24)},
  };
  // steps counts occurrences. Months and years land on the anchor day, shortened to the month's
  // length: 31 December 2027 plus two months on day 31 gives 29 February 2028, and 29 February
  // 2096 plus four years gives 28 February 2100.
  for (const auto& c : cases)
    EXPECT_EQ(OccurrenceAfter(c.date, c.rule, c.day, c.steps), c.occurrence)
        << testing::PrintToString(c.date) << " +" << c.steps;
}

// A task that came due: the latest occurrence that did, and the first still
// to come, at a moment; a time of day counts as its due moment does.
TEST(Recurrence, CatchingUp) {
  // lastDue is the latest occurrence whose due moment lies strictly before now, and next is the
  // first that has not yet passed. A date without a time counts from midnight, so at exactly 00:00
  // on 21 December the 21st is still next.
  const struct {
    TDateTime date;
    TRepeat rule;
    unsigned day;
    const char* now;
    TDateTime lastDue, next;
  } cases[] = {
      // On its day.
      {{MakeDate(2026, 12, 24)},
       TRepeat::Yearly,
       24,
       "2026-12-24 08:00",
       {MakeDate(2026, 12, 24)},
       {MakeDate(2027, 12, 24)}},
      // A birthday missed for three years: one reminder, of the latest.
      {{MakeDate(2023, 12, 24)},
       TRepeat::Yearly,
       24,
       "2026-12-27 08:00",
       {MakeDate(2026, 12, 24)},
       {MakeDate(2027, 12, 24)}},
      {{MakeDate(2023, 12, 24)},
       TRepeat::Yearly,
       24,
       "2026-12-20 08:00",
       {MakeDate(2025, 12, 24)},
       {MakeDate(2026, 12, 24)}},
      // A time of day: today's is still to come until it has passed.
      {{MakeDate(2026, 12, 20), MakeTime(18, 0)},
       TRepeat::Daily,
       20,
       "2026-12-24 17:59",
       {MakeDate(2026, 12, 23), MakeTime(18, 0)},
       {MakeDate(2026, 12, 24), MakeTime(18, 0)}},
      {{MakeDate(2026, 12, 20), MakeTime(18, 0)},
       TRepeat::Daily,
       20,
       "2026-12-24 18:00:01",
       {MakeDate(2026, 12, 24), MakeTime(18, 0)},
       {MakeDate(2026, 12, 25), MakeTime(18, 0)}},
      {{MakeDate(2026, 12, 20), MakeTime(18, 0)},
       TRepeat::Daily,
       20,
       "2026-12-24 18:00",
       {MakeDate(2026, 12, 23), MakeTime(18, 0)},
       {MakeDate(2026, 12, 24), MakeTime(18, 0)}},
      // Years of a daily task missed.
      {{MakeDate(2020, 1, 1)},
       TRepeat::Daily,
       1,
       "2026-12-24 08:00",
       {MakeDate(2026, 12, 24)},
       {MakeDate(2026, 12, 25)}},
      {{MakeDate(2026, 11, 30)},
       TRepeat::Weekly,
       30,
       "2026-12-21 00:00",
       {MakeDate(2026, 12, 14)},
       {MakeDate(2026, 12, 21)}},
      {{MakeDate(2026, 11, 30)},
       TRepeat::Weekly,
       30,
       "2026-12-21 00:00:01",
       {MakeDate(2026, 12, 21)},
       {MakeDate(2026, 12, 28)}},
      // The 31st, missed over February.
      {{MakeDate(2027, 1, 31)},
       TRepeat::Monthly,
       31,
       "2027-03-05 08:00",
       {MakeDate(2027, 2, 28)},
       {MakeDate(2027, 3, 31)}},
      // 29 February, missed in 2025 to 2027.
      {{MakeDate(2024, 2, 29)},
       TRepeat::Yearly,
       29,
       "2027-03-01 08:00",
       {MakeDate(2027, 2, 28)},
       {MakeDate(2028, 2, 29)}},
  };
  for (const auto& c : cases) {
    // At reads the moment text. A birthday missed since 2023 yields only its latest occurrence, 24
    // December 2026, once that day has come, and 2025's before then.
    const CaughtUp caught = CatchUp(c.date, c.rule, c.day, At(c.now));
    EXPECT_EQ(caught.LastDue, c.lastDue) << testing::PrintToString(c.date.Date) << " at " << c.now;
    EXPECT_EQ(caught.Next, c.next) << testing::PrintToString(c.date.Date) << " at " << c.now;
  }
}

}  // namespace
