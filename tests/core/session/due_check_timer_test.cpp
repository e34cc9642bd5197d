#include "core/session/due_check_timer.h"
#include "support/moments.h"
#include "support/time_zone.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
using namespace std::chrono;

// What systemd makes of the calendar text at the moment `base` (UTC) in the local
// zone of Europe/Berlin: its next elapse in UTC as "2027-10-31 01:05:01
// UTC", "never", or why not. `base` as UtcText gives it.
std::string NextElapse(const std::string& calendar, const std::string& base) {
  const std::string command =
      "TZ=Europe/Berlin systemd-analyze calendar --base-time='" + base + "' '" + calendar + "' 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  if (output.find("Next elapse: never") != std::string::npos) return "never";
  const std::size_t utc = output.find("(in UTC): ");
  if (utc == std::string::npos) return output;
  const std::string next = output.substr(utc + 10, output.find('\n', utc) - utc - 10);
  return next.substr(next.find(' ') + 1);  // without the weekday
}

std::string UtcText(RealMoment moment) {
  return MomentText(LocalMoment(floor<seconds>(moment).time_since_epoch())) + " UTC";
}

// Every moment is armed in UTC a second after it, as systemd reads it, and
// it elapses; in Europe/Berlin the clocks go forward on 2027-03-28 at 02:00
// and back on 2027-10-31 at 03:00.
TEST(DueCheckTimer, TheSpecArmedElapsesAtTheMomentAcrossBothChanges) {
  const TimeZone berlin("Europe/Berlin");
  const struct {
    const char *due, *now, *calendar;
  } cases[] = {
      {"2026-12-16 10:13:27", "2026-12-16 10:03:27", "2026-12-16 09:13:28 UTC"},
      {"2027-07-01 09:00", "2026-12-16 10:00", "2027-07-01 07:00:01 UTC"},
      // A wall time in the gap: the first moment after it, 03:00 summer time.
      {"2027-03-28 02:30", "2027-03-27 20:00", "2027-03-28 01:00:01 UTC"},
      {"2027-03-28 02:00", "2027-03-27 20:00", "2027-03-28 01:00:01 UTC"},
      {"2027-03-28 03:00", "2027-03-27 20:00", "2027-03-28 01:00:01 UTC"},
      {"2027-03-28 09:00", "2027-03-27 20:00", "2027-03-28 07:00:01 UTC"},
      // A wall time that occurs twice: its first occurrence, summer time.
      {"2027-10-31 02:30", "2027-10-30 20:00", "2027-10-31 00:30:01 UTC"},
      {"2027-10-31 03:00", "2027-10-30 20:00", "2027-10-31 02:00:01 UTC"},
      // Put off at 02:55 summer time for ten minutes: 02:05 winter time.
      {"2027-10-31 02:05:00 +01:00", "2027-10-31 02:55:00", "2027-10-31 01:05:01 UTC"},
      // Put off at 01:55 winter time across the gap: 03:05 summer time.
      {"2027-03-28 03:05:00", "2027-03-28 01:55:00", "2027-03-28 01:05:01 UTC"},
      // Passed already: a second from now, on a whole second.
      {"2026-12-16 09:00", "2026-12-16 10:00:00", "2026-12-16 09:00:01 UTC"},
      {"2027-10-31 02:30", "2027-10-31 02:10:00 +01:00", "2027-10-31 01:10:01 UTC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.due);
    const RealMoment now = *ParseStoredMoment(c.now);
    const std::optional<UserTimer> timer = DueCheckTimer("/x/nudgel", "/x/nudgel.Ini", *ParseStoredMoment(c.due), now);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->Calendar, c.calendar);
    EXPECT_EQ(UtcText(timer->At), c.calendar);
    EXPECT_EQ(NextElapse(timer->Calendar, UtcText(now)), c.calendar) << "as systemd reads it";
  }
}

// Beyond what the service manager can hold, or more than 50 years ahead (a
// two-digit year read in the next century), nothing is armed.
TEST(DueCheckTimer, NoneForAMomentTooFarAhead) {
  const TimeZone berlin("Europe/Berlin");
  const RealMoment now = RealAt("2026-12-16 10:00");
  for (const char* due : {"9999-12-31 23:59:59", "2098-11-01 00:00", "2200-01-01 00:00", "2076-12-17 00:00"})
    EXPECT_FALSE(DueCheckTimer("/x/nudgel", "/x/nudgel.Ini", RealAt(due), now)) << due;
  const std::optional<UserTimer> last = DueCheckTimer("/x/nudgel", "/x/nudgel.Ini", RealAt("2076-12-01 00:00"), now);
  ASSERT_TRUE(last) << "just under 50 years ahead";
  EXPECT_EQ(NextElapse(last->Calendar, UtcText(now)), last->Calendar);
  EXPECT_EQ(NextElapse("9999-12-31 23:59:59 UTC", UtcText(now)).find("Next elapse"), std::string::npos)
      << "systemd cannot hold it";
}

TEST(DueCheckTimer, ItsNameCommandAndEnvironment) {
  const TimeZone berlin("Europe/Berlin");
  const RealMoment now = RealAt("2026-12-16 10:03:27") + milliseconds(500);
  const UserTimer timer = *DueCheckTimer("/home/me/.local/bin/nudgel", "/home/me/.local/bin/nudgel.Ini",
                                         RealAt("2026-12-16 10:13:27"), now, {"LANG=de_DE.UTF-8"});
  EXPECT_EQ(timer.Command, (std::vector<std::string>{"/home/me/.local/bin/nudgel", "CHECKONLY"}));
  EXPECT_EQ(timer.Environment, std::vector<std::string>{"LANG=de_DE.UTF-8"});
  EXPECT_EQ(timer.Family, DueCheckFamily("/home/me/.local/bin/nudgel.Ini"));
  EXPECT_TRUE(timer.Family.starts_with("nudgel-due-"));
  EXPECT_TRUE(timer.Unit.starts_with(timer.Family + "20261216T091328Z-")) << timer.Unit;
  // One family per file; the same name for the same moment, command and environment only.
  const auto other = [&](const char* exe, const char* ini, const char* due, std::vector<std::string> environment) {
    return *DueCheckTimer(exe, ini, RealAt(due), now, std::move(environment));
  };
  EXPECT_EQ(other("/x/nudgel", "/home/me/.local/bin/nudgel.Ini", "2027-01-01 00:00", {}).Family, timer.Family);
  EXPECT_NE(other("/x/nudgel", "/tmp/nudgel.Ini", "2026-12-16 10:13:27", {}).Family, timer.Family);
  EXPECT_EQ(
      other("/home/me/.local/bin/nudgel", "/home/me/.local/bin/nudgel.Ini", "2026-12-16 10:13:27", {"LANG=de_DE.UTF-8"})
          .Unit,
      timer.Unit);
  for (const UserTimer& changed :
       {other("/home/me/.local/bin/nudgel", "/home/me/.local/bin/nudgel.Ini", "2026-12-16 10:13:27", {"LANG=C"}),
        other("/usr/bin/nudgel", "/home/me/.local/bin/nudgel.Ini", "2026-12-16 10:13:27", {"LANG=de_DE.UTF-8"}),
        other("/home/me/.local/bin/nudgel", "/home/me/.local/bin/nudgel.Ini", "2026-12-16 10:13:28",
              {"LANG=de_DE.UTF-8"})})
    EXPECT_NE(changed.Unit, timer.Unit);
}

}  // namespace
