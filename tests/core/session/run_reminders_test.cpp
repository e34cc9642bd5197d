/*
 * Checks RunReminders, which scans a TaskList at a moment, returns reminders for enabled tasks
 * come due that it has not listed yet, and keeps the next due moment. The run remembers what it
 * listed by task Id. TaskSet takes in a task the user set, TasksReplaced a whole new list, and
 * NothingNewAt tells when a scan can be spared.
 */
#include "core/session/run_reminders.h"
#include "support/date_settings_samples.h"
#include "support/moments.h"
#include "support/stored_rows.h"

#include <gtest/gtest.h>

namespace {

// A fixed scan moment, 16.12.2026 10:00, against which the dates below are past or still to come.
const RealMoment kNow = RealAt("2026-12-16 10:00");

class Reminders : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentDateSettings(GermanDateSettings()); }
  std::vector<std::string> Lines(const std::vector<Reminder>& reminders) {
    std::vector<std::string> lines;
    for (const Reminder& r : reminders) lines.push_back(r.Line);
    return lines;
  }
  RunReminders FRun;
};

TEST_F(Reminders, AScanListsTheEnabledDueRowsInOrderAndUnticksThem) {
  // Only enabled rows with a past date are listed: 2.1.2026 is unticked, the bracketed date never
  // counts, and an empty message still gives the line "3.1.2026 - ".
  const std::vector<TaskRow> rows = {{"1.1.2026", "first", true},
                                     {"1.1.2030", "future", true},
                                     {"2.1.2026", "off", false},
                                     {"3.1.2026", "", true},
                                     {"(4.1.2026)", "kept", true}};
  for (const bool autoDeactivate : {false, true}) {
    RunReminders run;
    TaskList scanned = ItemsOf(rows);
    const std::vector<Reminder> found = run.Scan(scanned, autoDeactivate, kNow);
    EXPECT_EQ(Lines(found), (std::vector<std::string>{"1.1.2026 - first", "3.1.2026 - "}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Task, scanned[0].Id) << "a reminder is for the task, by who it is";
    // A date without a time of day is due from midnight of that day.
    EXPECT_EQ(found[0].Due, RealAt("2026-01-01 00:00"));
    EXPECT_EQ(found[1].Task, scanned[3].Id);
    EXPECT_EQ(run.Listed(), found);
    EXPECT_EQ(scanned[0].Enabled, !autoDeactivate);
    EXPECT_EQ(scanned[3].Enabled, !autoDeactivate);
    EXPECT_TRUE(scanned[1].Enabled && !scanned[2].Enabled && scanned[4].Enabled);
    // The only enabled task still to come is 1.1.2030, due at its midnight.
    EXPECT_EQ(run.NextDue(), RealAt("2030-01-01 00:00"));
  }
}

// Reminders are tied to the task's Id: after its message changes and a row is inserted above it,
// the first task, now in row 1, is still not listed again.
TEST_F(Reminders, ATaskRemindedOfIsNotListedAgainWhateverItsTextOrPlace) {
  TaskList rows = ItemsOf({{"16.12.2026", "heute", true}, {"16.12.2026 10:30", "später", true}});
  ASSERT_EQ(Lines(FRun.Scan(rows, false, kNow)), std::vector<std::string>{"16.12.2026 - heute"});
  rows.SetMessage(0, "heute, anders");
  rows.Insert(0, "24.12.2026", "neu oben", true);
  EXPECT_TRUE(FRun.Scan(rows, false, RealAt("2026-12-16 10:20")).empty());
  EXPECT_EQ(Lines(FRun.Scan(rows, false, RealAt("2026-12-16 10:31"))),
            std::vector<std::string>{"16.12.2026 10:30 - später"});
  EXPECT_TRUE(FRun.Scan(rows, false, RealAt("2026-12-16 10:40")).empty());
  EXPECT_EQ(Lines(FRun.Listed()), (std::vector<std::string>{"16.12.2026 - heute", "16.12.2026 10:30 - später"}));
}

// After TakeListed empties Listed, a put-off until 10:10 is set and the task ticked again; TaskSet
// hands the change to the run, whose next due moment becomes 10:10. The reminder then comes at the
// put-off's end, with Due at 10:10.
TEST_F(Reminders, APutOffTaskIsListedAgainAtItsEndNotBefore) {
  TaskList rows = ItemsOf({{"16.12.2026", "heute", true}});
  ASSERT_EQ(FRun.Scan(rows, true, kNow).size(), 1u);
  const std::vector<Reminder> taken = FRun.TakeListed();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(FRun.Listed().empty());
  rows.SetPutOff(0, "2026-12-16 10:10:00");
  rows.SetEnabled(0, true);
  FRun.TaskSet(rows, 0, kNow);
  EXPECT_EQ(FRun.NextDue(), RealAt("2026-12-16 10:10"));
  EXPECT_TRUE(FRun.Scan(rows, true, RealAt("2026-12-16 10:09:59")).empty());
  EXPECT_TRUE(rows[0].Enabled);
  const std::vector<Reminder> again = FRun.Scan(rows, true, RealAt("2026-12-16 10:10:01"));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Task, taken[0].Task);
  EXPECT_EQ(again[0].Due, RealAt("2026-12-16 10:10"));
  EXPECT_FALSE(rows[0].Enabled) << "auto-deactivate unticks it now";
}

// A task set when its moment has already passed, 16.12.2026 midnight at 10:05, is not listed; one
// set for 11:00 is. Each Insert at row 0 pushes the earlier rows down, so "eben angelegt" ends up
// in row 1.
TEST_F(Reminders, ATaskTheUserSetWithAPastMomentIsNotListedAComingOneIs) {
  TaskList rows = ItemsOf({{"24.12.2026", "später", true}});
  ASSERT_TRUE(FRun.Scan(rows, false, kNow).empty());
  rows.Insert(0, "16.12.2026", "eben angelegt", true);
  FRun.TaskSet(rows, 0, RealAt("2026-12-16 10:05"));
  rows.Insert(0, "16.12.2026 11:00", "um elf", true);
  FRun.TaskSet(rows, 0, RealAt("2026-12-16 10:05"));
  EXPECT_EQ(FRun.NextDue(), RealAt("2026-12-16 11:00"));
  EXPECT_EQ(Lines(FRun.Scan(rows, false, RealAt("2026-12-16 11:00:01"))),
            std::vector<std::string>{"16.12.2026 11:00 - um elf"});
  // Given a date of its own later, the task reminds at that moment.
  rows.SetDateText(1, "16.12.2026 12:00");
  FRun.TaskSet(rows, 1, RealAt("2026-12-16 11:10"));
  EXPECT_EQ(Lines(FRun.Scan(rows, false, RealAt("2026-12-16 12:00:01"))),
            std::vector<std::string>{"16.12.2026 12:00 - eben angelegt"});
}

// The earliest coming moment among the enabled tasks, at 16.12.2026 10:00.
TEST_F(Reminders, TheNextDueMoment) {
  // Each case scans at kNow first, so a task due by then is listed and leaves no coming moment; a
  // put-off's end counts in place of the task's date, and an end already past makes the task due
  // now.
  const struct {
    std::vector<std::tuple<std::string, std::string, bool>> tasks;  // date text, put-off, enabled
    const char* next;                                               // none: ""
  } cases[] = {
      {{}, ""},
      {{{"16.12.2026", "", true}}, ""},  // due already: reminded now
      {{{"16.12.2026 13:47", "", true}}, "2026-12-16 13:47"},
      {{{"16.12.2026 13:47", "", false}}, ""},
      {{{"(16.12.2026 13:47)", "", true}}, ""},
      {{{"24.12.2026", "", true}, {"17.12.2026 8:00", "", true}, {"16.12.2026 18:00", "", false}}, "2026-12-17 08:00"},
      {{{"16.12.2026", "2026-12-16 10:10:00", true}, {"16.12.2026 11:00", "", true}}, "2026-12-16 10:10"},
      {{{"16.12.2026", "2026-12-17 00:00:00", true}}, "2026-12-17 00:00"},
      {{{"16.12.2026", "2026-12-16 09:00:00", true}, {"1.1.2027", "", true}}, "2027-01-01 00:00"},
  };
  for (const auto& c : cases) {
    RunReminders run;
    TaskList rows;
    for (const auto& [date, putOff, enabled] : c.tasks) {
      rows.Append(date, "x", enabled);
      rows.SetPutOff(rows.size() - 1, putOff);
    }
    run.Scan(rows, false, kNow);
    SCOPED_TRACE(testing::Message() << "case with " << c.tasks.size() << " tasks, next '" << c.next << "'");
    if (*c.next)
      EXPECT_EQ(run.NextDue(), RealAt(c.next));
    else
      EXPECT_FALSE(run.NextDue());
  }
}

// NothingNewAt is false until a first scan and again after TasksReplaced, true up to the next due
// moment 13:47, and false from a second later.
TEST_F(Reminders, AScanIsSparedWhileNothingCanHaveComeDue) {
  TaskList rows = ItemsOf({{"16.12.2026 13:47", "x", true}});
  EXPECT_FALSE(FRun.NothingNewAt(kNow)) << "nothing scanned yet";
  FRun.Scan(rows, false, kNow);
  EXPECT_TRUE(FRun.NothingNewAt(RealAt("2026-12-16 13:47")));
  EXPECT_FALSE(FRun.NothingNewAt(RealAt("2026-12-16 13:47:01")));
  EXPECT_FALSE(FRun.NothingNewAt(RealAt("2026-12-17 00:00"))) << "a new day gives date texts other moments";
  FRun.TasksReplaced(rows, kNow);
  EXPECT_FALSE(FRun.NothingNewAt(kNow));
}

// TasksReplaced takes the next due moment from the merged list: 12:00 comes before 13:47, and a
// task past due that was never reminded of makes it kNow.
TEST_F(Reminders, TasksTakenInFromAnotherProgramGiveTheNextMoment) {
  TaskList rows = ItemsOf({{"16.12.2026 13:47", "x", true}});
  FRun.Scan(rows, false, kNow);
  TaskList merged = ItemsOf({{"16.12.2026 12:00", "theirs", true}, {"16.12.2026 13:47", "x", true}});
  FRun.TasksReplaced(merged, kNow);
  EXPECT_EQ(FRun.NextDue(), RealAt("2026-12-16 12:00"));
  merged.Insert(0, "15.12.2026", "theirs, due", true);
  FRun.TasksReplaced(merged, kNow);
  EXPECT_EQ(FRun.NextDue(), kNow) << "due and never reminded of: now";
}

}  // namespace
