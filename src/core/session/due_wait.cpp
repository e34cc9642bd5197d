#include "due_wait.h"

#include <algorithm>

std::chrono::milliseconds WaitForDueMoment(const std::optional<LocalMoment>& next, LocalMoment now) {
  using namespace std::chrono;
  constexpr milliseconds kLongest = minutes(1);
  if (!next) return kLongest;
  // Due once the clock is past the moment: a millisecond after it.
  return std::clamp(*next - now + milliseconds(1), milliseconds(0), kLongest);
}
