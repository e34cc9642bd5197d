#include "due_wait.h"

#include <algorithm>

std::chrono::milliseconds WaitForDueMoment(const std::optional<RealMoment>& next, RealMoment now) {
  using namespace std::chrono;
  // Due once the clock is past the moment: a millisecond after it.
  RealMoment until = RealOf(StartOfNextDay(WallOf(now)));
  if (next) until = std::min(until, *next);
  return std::max(until - now + milliseconds(1), milliseconds(0));
}
