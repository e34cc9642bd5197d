/*
 * Tests the due rule at one fixed moment, 16 December 2026 at 10:00, under German and US date
 * settings. It checks which task texts count as due, how a scan lists due enabled rows and unticks
 * them, and which program arguments ask for a check only.
 */
#include "app/core/due_rule.h"
#include "app/core/start_up.h"
#include "platform/dates/clock.h"
#include "support/date_printers.h"
#include "support/date_settings_samples.h"
#include "support/stored_rows.h"

#include <gtest/gtest.h>

namespace {

const TDateTime kNow{MakeDate(2026, 12, 16), MakeTime(10, 0)};

// Parenthesised dates never count. A date without a time is due from the start of its day, while
// one with a time is due only when that time is strictly before now. Each text counts only where
// its format parses, so a German date is false under US settings and the other way round.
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
  for (const auto& c : cases) {
    EXPECT_EQ(IsTaskDue(c.text, kNow, GermanDateSettings()), c.german) << "German '" << c.text << "'";
    EXPECT_EQ(IsTaskDue(c.text, kNow, USDateSettings()), c.us) << "US '" << c.text << "'";
  }
}

TEST(DueRule, ScanListsEnabledDueRowsInOrderAndUnticksThem) {
  // The rows hold German dates and DueScan is given no settings, so German settings are made
  // current here.
  SetCurrentDateSettings(GermanDateSettings());
  const std::vector<TaskRow> rows = {{"1.1.2026", "first", true},
                                     {"1.1.2030", "future", true},
                                     {"2.1.2026", "off", false},
                                     {"3.1.2026", "", true},
                                     {"(4.1.2026)", "kept", true}};
  // Both modes list the same rows, leaving out the future, disabled and parenthesised ones, and
  // the row with no text is listed as "3.1.2026 - ". Only autoDeactivate unticks rows 0 and 3.
  for (const bool autoDeactivate : {false, true}) {
    TaskList scanned = ItemsOf(rows);
    EXPECT_EQ(DueScan(scanned, autoDeactivate, kNow), (std::vector<std::string>{"1.1.2026 - first", "3.1.2026 - "}));
    EXPECT_EQ(scanned[0].Enabled, !autoDeactivate);
    EXPECT_EQ(scanned[3].Enabled, !autoDeactivate);
    EXPECT_TRUE(scanned[1].Enabled && !scanned[2].Enabled && scanned[4].Enabled);
  }
}

TEST(DueRule, CheckOnlyArgument) {
  // The argument counts wherever "checkonly" appears in it, in any case and after any prefix;
  // shorter or hyphenated forms don't.
  for (const char* arg : {"CHECKONLY", "/checkonly", "-CheckOnly", "abcCheckOnlyxyz"})
    EXPECT_TRUE(IsCheckOnlyArgument(arg)) << arg;
  for (const char* arg : {"", "CHECK", "check-only", "/c"}) EXPECT_FALSE(IsCheckOnlyArgument(arg)) << arg;
}

}  // namespace
