// The session with tasks that repeat and remind ahead: what a start
// reminds of, what the put-off does, and what the file holds after.
#include "core/dates/clock.h"
#include "core/dates/date_text.h"
#include "core/os/instance/single_instance.h"
#include "core/session/task_session.h"
#include "support/date_settings_samples.h"
#include "support/moments.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Each test writes the ini file by hand, runs a TaskSession on it with the settable clock below,
// and compares the [Tasks] section the session saves.
class RepeatSession : public ::testing::Test {
 protected:
  // The dates and reminder lines in these tests are in the form the German settings give, such as
  // 24.12.2026 and "in 2 Tagen".
  void SetUp() override { SetCurrentDateSettings(GermanDateSettings()); }
  // The session's clock, which a test sets.
  void ClockAt(const char* moment) { FNow = RealAt(moment); }
  // The lambda reads FNow each time it is called, so a later ClockAt also moves the session's
  // clock; it holds this, so the session must not outlive the fixture.
  TClock Clock() {
    return [this] { return FNow; };
  }
  RealMoment FNow;
  std::string Ini() const { return FDir.Path("nudgel.Ini"); }
  std::string Section() const {
    const std::string text = ReadFile(Ini());
    // Everything before [Tasks] is cut off, so the [Settings] section written ahead of it stays
    // out of the comparisons; with no [Tasks] in the text, find gives npos and substr throws
    // std::out_of_range.
    return text.substr(text.find("[Tasks]"));
  }
  TempDir FDir;
};

TEST_F(RepeatSession, AYearlyTaskRemindsMovesOnAndAPutOffTakesItBack) {
  WriteFile(Ini(),
            "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=1\nDate0=24.12.2026\nMessage0=Anna\n"
            "Enabled0=1\nRepeat0=yearly\n");
  ClockAt("2026-12-24 09:00");
  TaskSession session(Ini(), true, nullptr, Clock());
  session.Load(FNow);
  const std::vector<Reminder> reminders = session.TakeReminders();
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0].Line, "24.12.2026 - Anna");
  EXPECT_EQ(session.Tasks()[0].DateText, "24.12.2027");
  // The task has no time of day, so its next occurrence is due at midnight of 24.12.2027.
  EXPECT_EQ(session.NextDueMoment(), RealAt("2027-12-24 00:00"));
  session.PutOffListed(TPutOff::In1Hour, FNow);
  // The put-off's end, 09:00 plus an hour, now comes first.
  EXPECT_EQ(session.NextDueMoment(), RealAt("2026-12-24 10:00"));
  session.Save();
  // Date0 is back at 24.12.2026 beside Snooze0, so the put-off takes the moved-on occurrence back;
  // Enabled0 stays 1 though AutoDeactivateTasks is on.
  EXPECT_EQ(Section(),
            "[Tasks]\nTaskCount=1\nDate0=24.12.2026\nMessage0=Anna\nEnabled0=1\nSnooze0=2026-12-24 10:00:00\n"
            "Repeat0=yearly\n");
  ClockAt("2026-12-24 10:00:01");
  const std::vector<Reminder> again = session.CheckAgain(FNow);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Line, "24.12.2026 - Anna");
  session.Save();
  // Reminded again at the put-off's end, the task moves on once more and its Snooze0 is gone.
  EXPECT_EQ(Section(), "[Tasks]\nTaskCount=1\nDate0=24.12.2027\nMessage0=Anna\nEnabled0=1\nRepeat0=yearly\n");
}

TEST_F(RepeatSession, ATaskListedAheadAndPutOffIsListedAgainAtTheEndOfThePutOff) {
  WriteFile(Ini(), "[Tasks]\nTaskCount=1\nDate0=24.12.2026\nMessage0=Anna\nEnabled0=1\nAhead0=3\n");
  ClockAt("2026-12-22 09:00");
  TaskSession session(Ini(), false, nullptr, Clock());
  session.Load(FNow);
  const std::vector<Reminder> reminders = session.TakeReminders();
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0].Line, "24.12.2026 - in 2 Tagen: Anna");
  EXPECT_EQ(session.NextDueMoment(), RealAt("2026-12-23 00:00"));
  session.PutOffListed(TPutOff::In10Minutes, FNow);
  // The put-off's end, 09:10, comes before the next day's listing at midnight.
  EXPECT_EQ(session.NextDueMoment(), RealAt("2026-12-22 09:10"));
  ClockAt("2026-12-22 09:09");
  EXPECT_TRUE(session.CheckAgain(FNow).empty());
  ClockAt("2026-12-22 09:10:01");
  const std::vector<Reminder> again = session.CheckAgain(FNow);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Line, "24.12.2026 - in 2 Tagen: Anna");
  ClockAt("2026-12-22 11:00");
  // Listed again at the put-off's end, the task is not listed a third time that day.
  EXPECT_TRUE(session.CheckAgain(FNow).empty());
  session.Save();
  EXPECT_EQ(Section(),
            "[Tasks]\nTaskCount=1\nDate0=24.12.2026\nMessage0=Anna\nEnabled0=1\nSnooze0=2026-12-22 09:10:00\n"
            "Ahead0=3\nListed0=2026-12-22\n");
}

// The edit dialog's rules: a key the core cannot read shows as none and
// stays until the user sets another.
TEST_F(RepeatSession, TheRulesAsTheDialogSetsThem) {
  WriteFile(Ini(), "[Tasks]\nTaskCount=1\nDate0=24.12.2030\nMessage0=Anna\nEnabled0=1\nRepeat0=hourly\nAhead0=x\n");
  ClockAt("2026-12-17 10:00");
  TaskSession session(Ini(), false, nullptr, Clock());
  session.Load(FNow);
  const TaskId anna = session.Tasks()[0].Id;
  // Neither hourly nor x can be read, so the rule shows as None and the days ahead as 0.
  EXPECT_EQ(session.Repeat(anna), TRepeat::None);
  EXPECT_EQ(session.DaysAhead(anna), 0u);
  // With nullopt for rule and days ahead, both are left as they stand, so the unread keys survive
  // the save.
  session.EditTask(anna, {MakeDate(2030, 12, 24), "Anna", true, std::nullopt, std::nullopt});
  session.Save();
  EXPECT_EQ(Section(), "[Tasks]\nTaskCount=1\nDate0=24.12.2030\nMessage0=Anna\nEnabled0=1\nRepeat0=hourly\nAhead0=x\n")
      << "kept where the dialog left them";
  session.EditTask(anna, {MakeDate(2030, 12, 24), "Anna", true, TRepeat::Monthly, 5u});
  EXPECT_EQ(session.Repeat(anna), TRepeat::Monthly);
  EXPECT_EQ(session.DaysAhead(anna), 5u);
  session.Save();
  EXPECT_EQ(Section(),
            "[Tasks]\nTaskCount=1\nDate0=24.12.2030\nMessage0=Anna\nEnabled0=1\nRepeat0=monthly\nAhead0=5\n");
  session.EditTask(anna, {MakeDate(2030, 12, 24), "Anna", true, TRepeat::None, 0u});
  session.Save();
  EXPECT_EQ(Section(), "[Tasks]\nTaskCount=1\nDate0=24.12.2030\nMessage0=Anna\nEnabled0=1\n");
  // Given a rule with a date past, the task moves on to its next occurrence.
  session.EditTask(anna, {MakeDate(1990, 12, 24), "Anna", true, TRepeat::Yearly, std::nullopt});
  EXPECT_EQ(session.Tasks()[0].DateText, "24.12.2026");
}

}  // namespace
