#include "core/session/put_off.h"
#include "core/session/due_check_timer.h"
#include "core/session/due_wait.h"
#include "support/moments.h"

#include <gtest/gtest.h>

namespace {

TEST(PutOff, WhereEachChoiceEnds) {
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
  };
  for (const auto& c : cases) EXPECT_EQ(MomentText(PutOffEnd(c.choice, At(c.now))), c.end) << c.now;
}

TEST(PutOff, TheRunningProgramWaitsAMinuteAtMost) {
  using std::chrono::milliseconds;
  const LocalMoment now = At("2026-12-16 10:00");
  EXPECT_EQ(WaitForDueMoment(std::nullopt, now), milliseconds(60000));
  EXPECT_EQ(WaitForDueMoment(At("2026-12-16 10:00:20"), now), milliseconds(20001));
  EXPECT_EQ(WaitForDueMoment(At("2026-12-16 10:01"), now), milliseconds(60000));
  EXPECT_EQ(WaitForDueMoment(At("2026-12-16 13:47"), now), milliseconds(60000));
  EXPECT_EQ(WaitForDueMoment(At("2026-12-16 09:00"), now), milliseconds(0));
}

TEST(PutOff, TheTimerOfTheCheckAtTheNextDueMoment) {
  constexpr std::chrono::milliseconds kHalfSecond(500);
  const UserTimer timer = DueCheckTimer("/home/me/.local/bin/nudgel", "/home/me/.local/bin/nudgel.Ini",
                                        At("2026-12-16 10:13:27"), At("2026-12-16 10:03:27") + kHalfSecond);
  EXPECT_EQ(timer.Calendar, "2026-12-16 10:13:28") << "a second after the moment: due once the clock is past it";
  EXPECT_EQ(timer.Command, (std::vector<std::string>{"/home/me/.local/bin/nudgel", "CHECKONLY"}));
  EXPECT_TRUE(timer.Unit.starts_with(timer.Family));
  EXPECT_TRUE(timer.Family.starts_with("nudgel-due-"));
  EXPECT_TRUE(timer.Unit.ends_with("-20261216T101328")) << timer.Unit;
  // One family per file; each moment a unit of its own.
  EXPECT_EQ(DueCheckTimer("/x/nudgel", "/home/me/.local/bin/nudgel.Ini", At("2027-01-01 00:00"), At("2026-12-16 10:00"))
                .Family,
            timer.Family);
  EXPECT_NE(DueCheckTimer("/x/nudgel", "/tmp/nudgel.Ini", At("2026-12-16 10:13:27"), At("2026-12-16 10:00")).Family,
            timer.Family);
  // A moment passed already is checked a second from now.
  EXPECT_EQ(DueCheckTimer("/x/nudgel", "/tmp/nudgel.Ini", At("2026-12-16 09:00"), At("2026-12-16 10:00") + kHalfSecond)
                .Calendar,
            "2026-12-16 10:00:02");
}

}  // namespace
