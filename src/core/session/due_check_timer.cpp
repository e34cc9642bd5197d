#include "due_check_timer.h"

#include "core/text/fnv1a.h"

#include <cstdint>
#include <cstdio>

namespace {
// Short and the same for the same file in every run (FNV-1a): the timers of
// two installs, each on its own file, never replace each other's.
std::string FileTag(std::string_view path) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a(path)));
  return text;
}
}  // namespace

UserTimer DueCheckTimer(std::string_view exeFile, std::string_view iniFile, LocalMoment due, LocalMoment now) {
  using namespace std::chrono;
  // A task is due once the clock is past its moment: the check comes a
  // second after it, on a whole second. A moment that has passed already
  // (the task came due just before the end) is checked right away.
  const LocalMoment at = std::max(floor<seconds>(due) + seconds(1), ceil<seconds>(now + seconds(1)));
  const std::string calendar = MomentText(at);
  std::string stamp;
  for (const char c : calendar)
    if (c >= '0' && c <= '9') stamp += c;
  stamp.insert(8, "T");
  UserTimer timer;
  timer.Family = "nudgel-due-" + FileTag(iniFile) + "-";
  timer.Unit = timer.Family + stamp;
  timer.Calendar = calendar;
  timer.Command = {std::string(exeFile), "CHECKONLY"};
  return timer;
}
