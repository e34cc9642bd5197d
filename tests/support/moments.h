#pragma once
// Moments of the wall clock written as a test states them.
#include "core/dates/local_moment.h"
#include "core/dates/real_moment.h"

#include <ostream>

// "2026-12-16 10:00" or with seconds; the test stops where it is no moment.
inline LocalMoment At(std::string_view text) {
  const std::optional<LocalMoment> moment = ParseMomentText(text);
  if (!moment) throw std::invalid_argument(std::string(text));
  return *moment;
}

namespace std::chrono {
inline void PrintTo(const LocalMoment& moment, std::ostream* os) { *os << MomentText(moment); }
}  // namespace std::chrono

// The same text as the moment of real time it names in the test's zone.
inline RealMoment RealAt(std::string_view text) { return RealOf(At(text)); }

namespace std::chrono {
inline void PrintTo(const RealMoment& moment, std::ostream* os) { *os << StoredMomentText(moment); }
}  // namespace std::chrono
