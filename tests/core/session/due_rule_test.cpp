#include "core/session/due_rule.h"
#include "core/session/start_up.h"
#include "support/date_settings_samples.h"
#include "support/moments.h"
#include "support/stored_rows.h"

#include <gtest/gtest.h>

namespace {

const RealMoment kNow = RealAt("2026-12-16 10:00");

// The one rule on tasks that are not put off.
TEST(DueRule, WhichDateTextsAreDue) {
  const struct {
    const char* text;
    bool german, us;
  } cases[] = {
      {"", false, false},
      {"(16.12.2026)", false, false},
      {"(12/16/2026)", false, false},
      {"16.12.2026", true, false},  // from the first moment of the day
      {"12/16/2026", false, true},
      {"15.12.2026", true, false},
      {"17.12.2026", false, false},
      {"16.12.2026 9:59", true, false},
      {"16.12.2026 10:00", false, false},  // strictly later only
      {"16.12.2026 10:01", false, false},
      {"12/16/2026 9:59 AM", false, true},
      {"12/16/2026 9:59 PM", false, false},
      {"1.11.98", false, false},  // 1 November 2098 where it parses, nothing where it does not
      {"1.11.26", true, false},
      {"16.12", true, false},
      {"kein Datum", false, false},
      {"16.12.2026 Uhr", false, false},
  };
  const auto due = [](const char* text, const DateSettings& settings) {
    return IsDueAt(DueMoment(text, std::nullopt, DayOf(WallOf(kNow)), settings), kNow);
  };
  for (const auto& c : cases) {
    EXPECT_EQ(due(c.text, GermanDateSettings()), c.german) << "German '" << c.text << "'";
    EXPECT_EQ(due(c.text, USDateSettings()), c.us) << "US '" << c.text << "'";
  }
}

// The moment from which a task is due, with the times of its date text and
// the end of a put-off, and whether it is due at 16.12.2026 10:00.
TEST(DueRule, DueMomentsWithTimesAndPutOffs) {
  const struct {
    const char *date, *putOff, *due;  // no due moment: ""
    bool dueNow;
  } cases[] = {
      {"16.12.2026", "", "2026-12-16 00:00", true},
      {"16.12.2026 13:47", "", "2026-12-16 13:47", false},
      {"16.12.2026 9:30:15", "", "2026-12-16 09:30:15", true},
      {"17.12.2026", "", "2026-12-17 00:00", false},
      {"16.12", "", "2026-12-16 00:00", true},  // this year's
      {"1.11.98", "", "2098-11-01 00:00", false},
      {"(16.12.2026)", "", "", false},
      {"", "2026-12-16 09:00:00", "", false},  // a put-off makes nothing due that its date does not
      {"(16.12.2026)", "2026-12-16 09:00:00", "", false},
      {"kein Datum", "2026-12-16 09:00:00", "", false},
      // Put off: due again from its end.
      {"16.12.2026", "2026-12-16 10:10:00", "2026-12-16 10:10", false},
      {"16.12.2026", "2026-12-16 09:59:59", "2026-12-16 09:59:59", true},
      {"16.12.2026", "2026-12-16 10:00:00", "2026-12-16 10:00", false},  // strictly later only
      {"1.12.2026", "2026-12-17 00:00:00", "2026-12-17 00:00", false},   // "Morgen"
      {"16.12.2026 8:00", "2026-12-16 11:00", "2026-12-16 11:00", false},
      {"16.12.2026 8:00", " 2026-12-16 09:00:00 ", "2026-12-16 09:00", true},
      // A put-off that ends before the date's moment leaves the date's.
      {"16.12.2026 13:47", "2026-12-16 09:00:00", "2026-12-16 13:47", false},
      {"24.12.2026", "2026-12-16 09:00:00", "2026-12-24 00:00", false},
      // One that is not a moment puts nothing off.
      {"16.12.2026", "morgen", "2026-12-16 00:00", true},
      {"16.12.2026", "2026-12-32 10:00:00", "2026-12-16 00:00", true},
      {"16.12.2026", "2026-12-17 24:00:00", "2026-12-16 00:00", true},
      {"16.12.2026", "17.12.2026 10:00", "2026-12-16 00:00", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.date << "', put off '" << c.putOff << "'");
    TaskList task = ItemsOf({{c.date, "x", true}});
    task.SetPutOff(0, std::string_view(c.putOff));  // as the file keeps it
    const std::optional<RealMoment> due =
        DueMoment(c.date, task.PutOffUntil(0), DayOf(WallOf(kNow)), GermanDateSettings());
    if (*c.due)
      EXPECT_EQ(due, RealAt(c.due));
    else
      EXPECT_FALSE(due);
    EXPECT_EQ(IsDueAt(due, kNow), c.dueNow);
  }
}

TEST(DueRule, ReminderLine) {
  EXPECT_EQ(ReminderLine({"16.12.2026", "Miete überweisen", true}), "16.12.2026 - Miete überweisen");
  EXPECT_EQ(ReminderLine({"3.1.2026", "", true}), "3.1.2026 - ");
}

TEST(DueRule, CheckOnlyArgument) {
  for (const char* arg : {"CHECKONLY", "/checkonly", "-CheckOnly", "abcCheckOnlyxyz"})
    EXPECT_TRUE(IsCheckOnlyArgument(arg)) << arg;
  for (const char* arg : {"", "CHECK", "check-only", "/c"}) EXPECT_FALSE(IsCheckOnlyArgument(arg)) << arg;
}

}  // namespace
