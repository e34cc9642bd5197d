#include "due_check_timer.h"

#include "core/text/fnv1a.h"

#include <cstdint>
#include <cstdio>

using namespace std::chrono;

namespace {
// Short and the same for the same text in every run (FNV-1a).
std::string Digest(std::string_view text) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Fnv1a(text)));
  return digest;
}

// The latest moment armed: 50 years from now, and never past what the
// service manager's calendar reaches (the end of 2199).
constexpr auto kFurthestAhead = years(50);
constexpr sys_days kCalendarEnd = sys_days(year(2199) / December / 31);
}  // namespace

// The timers of two installs, each on its own file, never replace each other's.
std::string DueCheckFamily(std::string_view iniFile) { return "nudgel-due-" + Digest(iniFile) + "-"; }

std::optional<UserTimer> DueCheckTimer(std::string_view exeFile, std::string_view iniFile, RealMoment due,
                                       RealMoment now, std::vector<std::string> environment) {
  // A task is due once the clock is past its moment: the check comes a
  // second after it, on a whole second. A moment that has passed already
  // (the task came due just before the end) is checked right away.
  const sys_seconds at = std::max(floor<seconds>(due) + seconds(1), ceil<seconds>(now + seconds(1)));
  if (at > now + kFurthestAhead || at >= kCalendarEnd + days(1)) return std::nullopt;
  const sys_days day = floor<days>(at);
  const year_month_day date(day);
  const hh_mm_ss time(at - day);
  char calendar[64], stamp[64];  // room for any int the compiler cannot rule out
  std::snprintf(calendar, sizeof calendar, "%04d-%02u-%02u %02d:%02d:%02d UTC", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                int(time.seconds().count()));
  std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02dZ", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                int(time.seconds().count()));
  UserTimer timer;
  timer.Family = DueCheckFamily(iniFile);
  timer.Calendar = calendar;
  timer.At = at;
  timer.Environment = std::move(environment);
  timer.Command = {std::string(exeFile), "CHECKONLY"};
  // The same name is the same timer: its moment, its environment, its command.
  std::string armed;
  for (const std::string& part : timer.Environment) armed.append(part).push_back('\0');
  for (const std::string& part : timer.Command) armed.append(part).push_back('\0');
  timer.Unit = timer.Family + stamp + "-" + Digest(armed).substr(0, 8);
  return timer;
}
