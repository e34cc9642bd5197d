/*
 * Tests TCheckArming, which arms user timers at two points. After each save it arms one for the
 * next due moment. Before a check shows its reminder it arms a retry five minutes later, unless a
 * due moment comes sooner, until the tries are used up. The fixture installs a recorder, so each
 * armed UserTimer is collected in FArmed, and it restores the empty setting on teardown.
 */
#include "core/session/check_arming.h"
#include "core/session/due_check_timer.h"
#include "support/moments.h"
#include "support/time_zone.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using namespace std::chrono;

class CheckArming : public testing::Test {
 protected:
  CheckArming() {
    SetUserTimerForTesting([this](const UserTimer& timer) { FArmed.push_back(timer); });
  }
  ~CheckArming() override { SetUserTimerForTesting({}); }

  static std::string Retry(const UserTimer& timer) {
    for (const std::string& entry : timer.Environment)
      if (entry.starts_with("NUDGEL_ARMED_RETRY=")) return entry.substr(19);
    return "<none>";
  }

  const TimeZone FZone{"UTC"};
  std::vector<UserTimer> FArmed;
};

TEST_F(CheckArming, EverySaveArmsTheNextDueMomentOrNothing) {
  // The last argument is the retry count this check was started with.
  TCheckArming arming("/x/nudgel", "/x/nudgel.Ini", 3);
  arming.AfterSave(RealAt("2026-12-17 09:00"), RealAt("2026-12-16 10:00"));
  ASSERT_EQ(FArmed.size(), 1u);
  // The timer fires one second after the due moment and is written in UTC.
  EXPECT_EQ(FArmed[0].Calendar, "2026-12-17 09:00:01 UTC");
  EXPECT_EQ(Retry(FArmed[0]), "0") << "a save starts the count anew";
  arming.AfterSave(std::nullopt, RealAt("2026-12-16 10:00"));
  // A moment in 2098 lies more than fifty years ahead, so, like having no next moment at all, it
  // arms nothing.
  arming.AfterSave(RealAt("2098-11-01 00:00"), RealAt("2026-12-16 10:00"));
  EXPECT_EQ(FArmed.size(), 1u) << "nothing to come, or too far ahead";
  EXPECT_EQ(arming.RetryLine(), "");
}

// A check about to show its reminder arms one that tries again, in case it
// never shows; a due moment before that comes first, and the tries end.
TEST_F(CheckArming, ACheckThatMayNotShowItsReminderIsTriedAgainWithinBounds) {
  const RealMoment now = RealAt("2026-12-16 10:00");
  const struct {
    int retry;
    const char* next;  // the next task to come due, or none
    const char *calendar, *retried, *line;
  } cases[] = {
      {0, nullptr, "2026-12-16 10:05:00 UTC", "1", "Ein neuer Versuch folgt um 2026-12-16 10:05:00 (1 von 12)."},
      {0, "2026-12-17 09:00", "2026-12-16 10:05:00 UTC", "1",
       "Ein neuer Versuch folgt um 2026-12-16 10:05:00 (1 von 12)."},
      {0, "2026-12-16 10:03", "2026-12-16 10:03:01 UTC", "0", ""},
      {11, nullptr, "2026-12-16 10:05:00 UTC", "12", "Ein neuer Versuch folgt um 2026-12-16 10:05:00 (12 von 12)."},
      {12, "2026-12-17 09:00", "2026-12-17 09:00:01 UTC", "0",
       "Nach 12 Versuchen folgt keiner mehr; die nächste Anmeldung erinnert."},
      {12, nullptr, nullptr, nullptr, "Nach 12 Versuchen folgt keiner mehr; die nächste Anmeldung erinnert."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "retry " << c.retry << ", next " << (c.next ? c.next : "none"));
    FArmed.clear();
    TCheckArming arming("/x/nudgel", "/x/nudgel.Ini", c.retry);
    // With retry 0 and a task due at 10:03, the due moment comes before the 10:05 retry. The timer
    // is armed at 10:03:01, the count restarts at 0, and no retry line is shown.
    arming.BeforeReminder(c.next ? std::optional(RealAt(c.next)) : std::nullopt, now);
    if (!c.calendar) {
      EXPECT_TRUE(FArmed.empty());
    } else {
      ASSERT_EQ(FArmed.size(), 1u);
      EXPECT_EQ(FArmed[0].Calendar, c.calendar);
      EXPECT_EQ(Retry(FArmed[0]), c.retried);
    }
    EXPECT_EQ(arming.RetryLine(), c.line);
    // The reminder showed and was answered: the save arms the next moment.
    arming.AfterSave(std::nullopt, now);
    // After the save, RetryLine is empty again. The exception is when the tries had already run
    // out: the give-up line then stays.
    EXPECT_EQ(arming.RetryLine(), c.retry >= TCheckArming::kRetries ? c.line : "");
  }
}

}  // namespace
