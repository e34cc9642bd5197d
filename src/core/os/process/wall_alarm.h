#pragma once
// An alarm on the real-time clock that an event loop watches (its
// descriptor becomes readable): it rings after a wait, or at once when the
// clock is set meanwhile. Unlike a timer of the monotonic clock, which a
// suspend holds back, it rings when the moment has passed on the wall,
// also right after a resume. Plain POSIX (a Linux timerfd).
#include <chrono>

class TWallAlarm {
 public:
  TWallAlarm();
  ~TWallAlarm();
  TWallAlarm(const TWallAlarm&) = delete;
  TWallAlarm& operator=(const TWallAlarm&) = delete;

  // For the event loop to watch; -1 where the system gave none.
  int Fd() const { return FFd; }
  // Rings `wait` from now, in place of what was set before.
  void Set(std::chrono::milliseconds wait);
  bool IsSet() const { return FSet; }
  // Once the descriptor can be read: whether it rang (the wait passed, or
  // the clock was set); it is no longer set then.
  bool Take();

 private:
  int FFd;
  bool FSet = false;
};
