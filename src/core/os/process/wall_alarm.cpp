#include "wall_alarm.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

using namespace std::chrono;

TWallAlarm::TWallAlarm() : FFd(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {}

TWallAlarm::~TWallAlarm() {
  if (FFd >= 0) ::close(FFd);
}

void TWallAlarm::Set(milliseconds wait) {
  if (FFd < 0) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const nanoseconds at = seconds(now.tv_sec) + nanoseconds(now.tv_nsec) + std::max(wait, milliseconds(1));
  itimerspec alarm{};
  alarm.it_value.tv_sec = time_t(duration_cast<seconds>(at).count());
  alarm.it_value.tv_nsec = long((at % seconds(1)).count());
  // At the moment on the wall clock, and told when that clock is set.
  FSet = ::timerfd_settime(FFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &alarm, nullptr) == 0;
}

bool TWallAlarm::Take() {
  std::uint64_t rings = 0;
  const ssize_t got = ::read(FFd, &rings, sizeof rings);
  // ECANCELED: the clock was set, and what was due by the wall may be now.
  const bool rang = got == ssize_t(sizeof rings) || (got < 0 && errno == ECANCELED);
  if (rang) FSet = false;
  return rang;
}
