/*
 * Answers the local date and time and the current real moment from the system clock, or from a
 * function installed by SetClockForTesting, which Now and CurrentMoment both try first.
 */
#include "clock.h"

#include "date_time_moment.h"

#include <ctime>

namespace {
std::function<TDateTime()>& TestClock() {
  static std::function<TDateTime()> clock;
  return clock;
}
}  // namespace

TDateTime Now() {
  if (TestClock()) return TestClock()();
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  // tm_year counts from 1900 and tm_mon from 0; nanoseconds are cut to whole milliseconds.
  return {MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
          MakeTime(local.tm_hour, local.tm_min, local.tm_sec) + TTime(now.tv_nsec / 1000000)};
}

TDate Date() { return Now().Date; }

RealMoment CurrentMoment() {
  using namespace std::chrono;
  if (TestClock()) {
    const TDateTime now = TestClock()();
    return RealOf(MomentOf(now.Date, now.Time));
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return RealMoment(seconds(now.tv_sec) + milliseconds(now.tv_nsec / 1000000));
}

void SetClockForTesting(std::function<TDateTime()> clock) { TestClock() = std::move(clock); }
