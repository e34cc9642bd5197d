// The due scan of tasks that repeat and that remind ahead.
#include "core/session/run_reminders.h"
#include "support/date_settings_samples.h"
#include "support/moments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class RepeatScan : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentDateSettings(GermanDateSettings()); }
  static std::vector<std::string> Lines(const std::vector<Reminder>& reminders) {
    std::vector<std::string> lines;
    for (const Reminder& r : reminders) lines.push_back(r.Line);
    return lines;
  }
  static TaskList OneTask(std::string_view date, std::string_view repeat, std::string_view ahead = {}) {
    TaskList rows;
    rows.Append(date, "Geburtstag Anna", true);
    rows.SetExtra(0, &TaskExtras::Repeat, repeat);
    rows.SetExtra(0, &TaskExtras::Ahead, ahead);
    return rows;
  }
};

// A repeating task that came due reminds once, of its latest occurrence,
// and moves on to the first still to come, ticked whatever auto-deactivate
// says; its date text in the form it had.
TEST_F(RepeatScan, ARepeatingTaskMovesOnWhenItReminds) {
  const struct {
    const char *date, *repeat, *now;
    const char* line;  // none: ""
    const char *dateAfter, *repeatAfter;
    bool enabledAfter;
  } cases[] = {
      {"24.12.2026", "yearly", "2026-12-24 08:00", "24.12.2026 - Geburtstag Anna", "24.12.2027", "yearly", true},
      {"24.12.2026", "yearly", "2026-12-23 23:59", "", "24.12.2026", "yearly", true},
      // Missed for three years: one reminder, of the latest, and on to the next still to come.
      {"24.12.2023", "yearly", "2026-12-27 08:00", "24.12.2026 - Geburtstag Anna", "24.12.2027", "yearly", true},
      {"24.12.2023", "yearly", "2026-12-01 08:00", "24.12.2025 - Geburtstag Anna", "24.12.2026", "yearly", true},
      // 29 February on 28 February outside leap years, and back.
      {"29.02.2024", "yearly", "2024-02-29 08:00", "29.02.2024 - Geburtstag Anna", "28.02.2025", "yearly,29", true},
      {"28.02.2025", "yearly,29", "2025-02-28 08:00", "28.02.2025 - Geburtstag Anna", "28.02.2026", "yearly,29", true},
      {"28.02.2027", "yearly,29", "2027-02-28 08:00", "28.02.2027 - Geburtstag Anna", "29.02.2028", "yearly", true},
      {"28.02.2027", "yearly", "2027-02-28 08:00", "28.02.2027 - Geburtstag Anna", "28.02.2028", "yearly", true},
      // The 31st on the month's last day.
      {"31.01.2027", "monthly", "2027-01-31 08:00", "31.01.2027 - Geburtstag Anna", "28.02.2027", "monthly,31", true},
      {"28.02.2027", "monthly,31", "2027-02-28 08:00", "28.02.2027 - Geburtstag Anna", "31.03.2027", "monthly", true},
      {"31.01.2027", "monthly", "2027-05-10 08:00", "30.04.2027 - Geburtstag Anna", "31.05.2027", "monthly", true},
      // A time of day: due from it, kept in the next occurrence's date text.
      {"24.12.2026 18:00", "daily", "2026-12-24 17:59", "", "24.12.2026 18:00", "daily", true},
      {"24.12.2026 18:00", "daily", "2026-12-24 18:00:01", "24.12.2026 18:00 - Geburtstag Anna", "25.12.2026 18:00:00",
       "daily", true},
      {"20.12.2026 18:00", "daily", "2026-12-24 10:00", "23.12.2026 18:00:00 - Geburtstag Anna", "24.12.2026 18:00:00",
       "daily", true},
      {"24.12.2026", "weekly", "2027-01-08 08:00", "07.01.2027 - Geburtstag Anna", "14.01.2027", "weekly", true},
      // Written by hand in another form: the next one is in the form the program writes now.
      {"24.12.26", "yearly", "2026-12-24 08:00", "24.12.26 - Geburtstag Anna", "24.12.2027", "yearly", true},
      // An unknown rule repeats nothing: the task is a task that happens once, its value kept.
      {"24.12.2026", "sometimes", "2026-12-24 08:00", "24.12.2026 - Geburtstag Anna", "24.12.2026", "sometimes", false},
      {"24.12.2026", "", "2026-12-24 08:00", "24.12.2026 - Geburtstag Anna", "24.12.2026", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " " << c.repeat << " at " << c.now);
    RunReminders run;
    TaskList rows = OneTask(c.date, c.repeat);
    const std::vector<Reminder> found = run.Scan(rows, true, RealAt(c.now));
    EXPECT_EQ(Lines(found), *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_EQ(rows[0].DateText, c.dateAfter);
    EXPECT_EQ(rows.Extras(0).Repeat, c.repeatAfter);
    EXPECT_EQ(rows[0].Enabled, c.enabledAfter);
    // Moved on, it is not due again until its next occurrence.
    EXPECT_TRUE(run.Scan(rows, true, RealAt(c.now) + std::chrono::seconds(1)).empty());
  }
}

TEST_F(RepeatScan, AMovedOnTaskGivesItsNextOccurrenceAsTheNextDueMoment) {
  TaskList rows = OneTask("24.12.2026", "yearly");
  RunReminders run;
  ASSERT_EQ(run.Scan(rows, true, RealAt("2026-12-24 08:00")).size(), 1u);
  EXPECT_EQ(run.NextDue(), RealAt("2027-12-24 00:00"));
  EXPECT_EQ(Lines(run.Scan(rows, true, RealAt("2027-12-24 00:00:01"))),
            std::vector<std::string>{"24.12.2027 - Geburtstag Anna"});
  EXPECT_EQ(rows[0].DateText, "24.12.2028");
}

TEST_F(RepeatScan, AMovedOnTaskLosesItsPutOff) {
  TaskList rows = OneTask("24.12.2026", "yearly");
  rows.SetPutOff(0, "2026-12-24 10:00:00");
  RunReminders run;
  ASSERT_TRUE(run.Scan(rows, true, RealAt("2026-12-24 09:00")).empty());
  ASSERT_EQ(run.Scan(rows, true, RealAt("2026-12-24 10:00:01")).size(), 1u);
  EXPECT_EQ(rows.PutOff(0), "");
  EXPECT_EQ(rows[0].DateText, "24.12.2027");
}

// A task three days ahead, at moments from before its days to its date:
// listed once a day with how far off its day is, then due on it.
TEST_F(RepeatScan, ATaskAheadIsListedOnceADayUntilItsDate) {
  const struct {
    const char* now;
    const char* line;  // none: ""
    const char* next;  // the next due moment after the scan
  } steps[] = {
      {"2026-12-20 12:00", "", "2026-12-21 00:00"},
      {"2026-12-21 00:00", "", "2026-12-21 00:00"},
      {"2026-12-21 00:00:01", "24.12.2026 - in 3 Tagen: Geburtstag Anna", "2026-12-22 00:00"},
      {"2026-12-21 09:00", "", "2026-12-22 00:00"},
      {"2026-12-21 23:59:59", "", "2026-12-22 00:00"},
      {"2026-12-22 08:00", "24.12.2026 - in 2 Tagen: Geburtstag Anna", "2026-12-23 00:00"},
      {"2026-12-22 18:00", "", "2026-12-23 00:00"},
      {"2026-12-23 08:00", "24.12.2026 - morgen: Geburtstag Anna", "2026-12-24 00:00"},
      {"2026-12-23 08:30", "", "2026-12-24 00:00"},
      {"2026-12-24 08:00", "24.12.2026 - Geburtstag Anna", ""},
      {"2026-12-24 09:00", "", ""},
      {"2026-12-25 09:00", "", ""},
  };
  for (const bool autoDeactivate : {false, true}) {
    TaskList rows = OneTask("24.12.2026", "", "3");
    RunReminders run;
    for (const auto& step : steps) {
      SCOPED_TRACE(testing::Message() << step.now << (autoDeactivate ? " auto-deactivate" : ""));
      EXPECT_EQ(Lines(run.Scan(rows, autoDeactivate, RealAt(step.now))),
                *step.line ? std::vector<std::string>{step.line} : std::vector<std::string>{});
      if (*step.next)
        EXPECT_EQ(run.NextDue(), RealAt(step.next));
      else
        EXPECT_FALSE(run.NextDue());
      EXPECT_EQ(rows[0].Enabled, !autoDeactivate || std::string_view(step.now) < "2026-12-24 08:00")
          << "unticked only on its date";
    }
  }
}

// The day it was last listed is the task's own key, so that a later start
// on the same day (the check at the next login) does not list it again.
TEST_F(RepeatScan, TheDayListedGoesWithTheTask) {
  TaskList rows = OneTask("24.12.2026", "", "3");
  ASSERT_EQ(RunReminders().Scan(rows, false, RealAt("2026-12-22 08:00")).size(), 1u);
  EXPECT_EQ(rows.Extras(0).Listed, "2026-12-22");
  EXPECT_TRUE(RunReminders().Scan(rows, false, RealAt("2026-12-22 17:00")).empty()) << "another run, the same day";
  EXPECT_EQ(RunReminders().Scan(rows, false, RealAt("2026-12-23 07:00")).size(), 1u);
  EXPECT_EQ(rows.Extras(0).Listed, "2026-12-23");
  // A value that is no day reads as none.
  rows.SetExtra(0, &TaskExtras::Listed, "gestern");
  EXPECT_EQ(RunReminders().Scan(rows, false, RealAt("2026-12-23 17:00")).size(), 1u);
  // Reminded on its date, its days ahead are over.
  EXPECT_EQ(RunReminders().Scan(rows, false, RealAt("2026-12-24 17:00")).size(), 1u);
  EXPECT_EQ(rows.Extras(0).Listed, "");
}

TEST_F(RepeatScan, DaysAheadWithATimeOfDaySayToday) {
  TaskList rows = OneTask("24.12.2026 18:00", "", "1");
  RunReminders run;
  EXPECT_EQ(Lines(run.Scan(rows, false, RealAt("2026-12-23 08:00"))),
            std::vector<std::string>{"24.12.2026 18:00 - morgen: Geburtstag Anna"});
  EXPECT_EQ(Lines(run.Scan(rows, false, RealAt("2026-12-24 08:00"))),
            std::vector<std::string>{"24.12.2026 18:00 - heute: Geburtstag Anna"});
  EXPECT_EQ(run.NextDue(), RealAt("2026-12-24 18:00"));
  EXPECT_EQ(Lines(run.Scan(rows, false, RealAt("2026-12-24 18:00:01"))),
            std::vector<std::string>{"24.12.2026 18:00 - Geburtstag Anna"});
}

TEST_F(RepeatScan, AYearlyTaskAheadIsListedBeforeEachOccurrence) {
  TaskList rows = OneTask("24.12.2026", "yearly", "3");
  RunReminders run;
  EXPECT_EQ(run.Scan(rows, false, RealAt("2026-12-23 08:00")).size(), 1u);
  EXPECT_EQ(Lines(run.Scan(rows, false, RealAt("2026-12-24 08:00"))),
            std::vector<std::string>{"24.12.2026 - Geburtstag Anna"});
  EXPECT_EQ(rows[0].DateText, "24.12.2027");
  EXPECT_EQ(rows.Extras(0).Listed, "");
  EXPECT_EQ(run.NextDue(), RealAt("2027-12-21 00:00"));
  EXPECT_EQ(Lines(run.Scan(rows, false, RealAt("2027-12-21 07:00"))),
            std::vector<std::string>{"24.12.2027 - in 3 Tagen: Geburtstag Anna"});
}

TEST_F(RepeatScan, ADailyTaskAheadIsNotListedAgainOnTheDayItReminded) {
  TaskList rows = OneTask("24.12.2026", "daily", "2");
  RunReminders run;
  EXPECT_EQ(run.Scan(rows, false, RealAt("2026-12-24 08:00")).size(), 1u);
  EXPECT_EQ(rows[0].DateText, "25.12.2026");
  EXPECT_TRUE(run.Scan(rows, false, RealAt("2026-12-24 09:00")).empty());
  EXPECT_EQ(run.NextDue(), RealAt("2026-12-25 00:00"));
}

TEST_F(RepeatScan, ADamagedDaysAheadRemindsOnlyOnTheDate) {
  for (const char* ahead : {"drei", "0", "-3", "400"}) {
    TaskList rows = OneTask("24.12.2026", "", ahead);
    RunReminders run;
    EXPECT_TRUE(run.Scan(rows, false, RealAt("2026-12-23 08:00")).empty()) << ahead;
    EXPECT_EQ(rows.Extras(0).Ahead, ahead) << "kept as it was";
    EXPECT_EQ(run.NextDue(), RealAt("2026-12-24 00:00"));
  }
}

// A task the user sets with a past date moves on without reminding: to its
// first occurrence on today or later; one within its days ahead counts as
// listed today.
TEST_F(RepeatScan, ATaskTheUserSetsMovesOnWithoutReminding) {
  const struct {
    const char *date, *repeat, *ahead, *dateAfter, *listed, *next;
  } cases[] = {
      {"24.12.1990", "yearly", "", "24.12.2026", "", "2026-12-24 00:00"},
      {"17.12.1990", "yearly", "", "17.12.2026", "", ""},  // today's: past, not reminded in this run
      {"17.12.1990 11:00", "yearly", "", "17.12.2026 11:00:00", "", "2026-12-17 11:00"},
      {"1.12.2026", "weekly", "", "22.12.2026", "", "2026-12-22 00:00"},
      {"19.12.1990", "yearly", "3", "19.12.2026", "2026-12-17", "2026-12-18 00:00"},
      {"19.12.2026", "", "3", "19.12.2026", "2026-12-17", "2026-12-18 00:00"},
      {"24.12.2026", "", "3", "24.12.2026", "", "2026-12-21 00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " " << c.repeat << " " << c.ahead);
    TaskList rows = OneTask(c.date, c.repeat, c.ahead);
    RunReminders run;
    run.TaskSet(rows, 0, RealAt("2026-12-17 10:00"));
    EXPECT_EQ(rows[0].DateText, c.dateAfter);
    EXPECT_EQ(rows.Extras(0).Listed, c.listed);
    if (*c.next)
      EXPECT_EQ(run.NextDue(), RealAt(c.next));
    else
      EXPECT_FALSE(run.NextDue());
    EXPECT_TRUE(run.Scan(rows, false, RealAt("2026-12-17 10:00:01")).empty());
  }
}

// The wall clock in Europe/Berlin at an instant.
LocalMoment BerlinWallClock(std::time_t instant) {
  std::tm local{};
  ::localtime_r(&instant, &local);
  return MomentOf(MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                  MakeTime(local.tm_hour, local.tm_min, local.tm_sec));
}

class DaylightSaving : public RepeatScan {
 protected:
  void SetUp() override {
    RepeatScan::SetUp();
    if (const char* tz = std::getenv("TZ")) FOldTz = tz;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  void TearDown() override {
    if (FOldTz)
      ::setenv("TZ", FOldTz->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  std::optional<std::string> FOldTz;
};

// A daily task at 02:30 over the changes of 2027: in March the wall clock
// skips from 02:00 to 03:00 and the task reminds at 03:00; in October it
// passes 02:30 twice and the task reminds once.
TEST_F(DaylightSaving, ADailyTaskAtTheHourTheClockSkipsOrRepeats) {
  const struct {
    const char* date;
    std::time_t instant;  // UTC
    const char* line;
    const char* dateAfter;
  } steps[] = {
      {"28.03.2027 02:30", 1806195540 /* 00:59 UTC, 01:59 CET */, "", "28.03.2027 02:30"},
      {"28.03.2027 02:30", 1806195601 /* 01:00:01 UTC, 03:00:01 CEST */, "28.03.2027 02:30 - Geburtstag Anna",
       "29.03.2027 02:30:00"},
      {"31.10.2027 02:30", 1824942600 /* 00:30 UTC, 02:30 CEST */, "", "31.10.2027 02:30"},
      {"31.10.2027 02:30", 1824943200 /* 00:40 UTC, 02:40 CEST */, "31.10.2027 02:30 - Geburtstag Anna",
       "01.11.2027 02:30:00"},
      {"", 1824946800 /* 01:40 UTC, 02:40 CET */, "", "01.11.2027 02:30:00"},
  };
  ASSERT_EQ(BerlinWallClock(1806195601), At("2027-03-28 03:00:01")) << "the zone's rules are installed";
  ASSERT_EQ(BerlinWallClock(1824946800), At("2027-10-31 02:40"));
  TaskList rows;
  RunReminders run;
  for (const auto& step : steps) {
    SCOPED_TRACE(MomentText(BerlinWallClock(step.instant)));
    if (*step.date && rows.empty()) rows = OneTask(step.date, "daily");
    if (*step.date && rows[0].DateText != std::string_view(step.date)) {
      rows = OneTask(step.date, "daily");
      run = RunReminders();
    }
    EXPECT_EQ(Lines(run.Scan(rows, false, RealMoment(std::chrono::seconds(step.instant)))),
              *step.line ? std::vector<std::string>{step.line} : std::vector<std::string>{});
    EXPECT_EQ(rows[0].DateText, step.dateAfter);
  }
}

}  // namespace
