/*
 * Now and Date read a test clock while one is set; an empty function passed to SetClockForTesting
 * restores the system clock.
 */
#include "clock.h"

#include <QDateTime>

namespace {
std::function<TDateTime()>& TestClock() {
  static std::function<TDateTime()> clock;
  return clock;
}
}  // namespace

TDateTime Now() {
  if (TestClock()) return TestClock()();
  const QDateTime now = QDateTime::currentDateTime();
  return {now.date(), now.time()};
}

QDate Date() { return Now().Date; }

void SetClockForTesting(std::function<TDateTime()> clock) { TestClock() = std::move(clock); }
