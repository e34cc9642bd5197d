/*
 * Tests where each put-off choice ends and how long the running program waits for its next due
 * moment. Both use the Europe/Berlin zone set by each test, so the daylight saving changes are
 * crossed. PutOffEnd adds real minutes or hours, which makes the wall clock jump across the spring
 * gap and repeat the autumn hour. Tomorrow goes to the next local midnight.
 */
#include "core/session/put_off.h"
#include "core/session/due_wait.h"
#include "support/moments.h"
#include "support/time_zone.h"

#include <gtest/gtest.h>

namespace {

TEST(PutOff, WhereEachChoiceEnds) {
  const TimeZone berlin("Europe/Berlin");
  const struct {
    TPutOff choice;
    const char *now, *end;
  } cases[] = {
      {TPutOff::In10Minutes, "2026-12-16 10:03:27", "2026-12-16 10:13:27"},
      {TPutOff::In10Minutes, "2026-12-31 23:55:00", "2027-01-01 00:05:00"},
      {TPutOff::In1Hour, "2026-12-16 10:03:27", "2026-12-16 11:03:27"},
      {TPutOff::In1Hour, "2026-02-28 23:30:00", "2026-03-01 00:30:00"},
      {TPutOff::Tomorrow, "2026-12-16 10:03:27", "2026-12-17 00:00:00"},
      {TPutOff::Tomorrow, "2026-12-16 00:00:00", "2026-12-17 00:00:00"},
      {TPutOff::Tomorrow, "2026-12-31 23:59:59", "2027-01-01 00:00:00"},
      {TPutOff::Tomorrow, "2028-02-28 12:00:00", "2028-02-29 00:00:00"},
      // Real minutes across the changes of daylight saving time: forward at
      // 02:00 on 2027-03-28, back at 03:00 on 2027-10-31.
      {TPutOff::In10Minutes, "2027-03-28 01:55:00", "2027-03-28 03:05:00"},
      {TPutOff::In1Hour, "2027-03-28 01:30:00", "2027-03-28 03:30:00"},
      {TPutOff::In10Minutes, "2027-10-31 02:55:00", "2027-10-31 02:05:00 +01:00"},
      {TPutOff::In1Hour, "2027-10-31 02:30:00", "2027-10-31 02:30:00 +01:00"},
      {TPutOff::In10Minutes, "2027-10-31 02:55:00 +01:00", "2027-10-31 03:05:00"},
      {TPutOff::Tomorrow, "2027-10-30 12:00:00", "2027-10-31 00:00:00"},
      {TPutOff::Tomorrow, "2027-03-27 23:30:00", "2027-03-28 00:00:00"},
  };
  // Moments are read and written in the stored form. Its "+01:00" suffix marks the repeated autumn
  // hour in winter time.
  for (const auto& c : cases)
    EXPECT_EQ(StoredMomentText(PutOffEnd(c.choice, *ParseStoredMoment(c.now))), c.end) << c.now;
}

// Until the next due moment or the day change, in real time.
TEST(PutOff, TheRunningProgramWaitsForTheNextDueMomentOrTheDayChange) {
  using namespace std::chrono;
  const TimeZone berlin("Europe/Berlin");
  const struct {
    const char *now, *next;  // the next due moment, or none
    // Each wait runs one millisecond past its target. A target already passed gives zero. Without
    // a due moment, or with one after midnight, the target is the next midnight, for example 14
    // hours from 10:00.
    milliseconds wait;
  } cases[] = {
      {"2026-12-16 10:00", nullptr, hours(14) + milliseconds(1)},
      {"2026-12-16 10:00", "2026-12-16 10:00:20", seconds(20) + milliseconds(1)},
      {"2026-12-16 10:00", "2026-12-16 13:47", hours(3) + minutes(47) + milliseconds(1)},
      {"2026-12-16 10:00", "2026-12-17 09:00", hours(14) + milliseconds(1)},
      {"2026-12-16 10:00", "2026-12-16 09:00", milliseconds(0)},
      {"2026-12-16 23:59:59", nullptr, seconds(1) + milliseconds(1)},
      // Across the changes of daylight saving time: real time, not the wall clock's.
      {"2027-10-31 02:55:00", "2027-10-31 02:05:00 +01:00", minutes(10) + milliseconds(1)},
      {"2027-10-31 02:59:30", "2027-10-31 02:00:10 +01:00", seconds(40) + milliseconds(1)},
      {"2027-10-31 00:30:00", nullptr, hours(24) + minutes(30) + milliseconds(1)},  // a day of 25 hours
      {"2027-03-28 01:55:00", "2027-03-28 03:05:00", minutes(10) + milliseconds(1)},
  };
  // On the 25-hour day of the autumn change, 00:30 summer time lies 24 h 30 min of real time
  // before the next midnight.
  for (const auto& c : cases)
    EXPECT_EQ(WaitForDueMoment(c.next ? ParseStoredMoment(c.next) : std::nullopt, *ParseStoredMoment(c.now)), c.wait)
        << c.now << " " << (c.next ? c.next : "none");
}

}  // namespace
