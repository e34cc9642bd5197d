#include "put_off.h"

RealMoment PutOffEnd(TPutOff choice, RealMoment now) {
  using namespace std::chrono;
  switch (choice) {
    case TPutOff::In10Minutes: return now + minutes(10);
    case TPutOff::In1Hour: return now + hours(1);
    case TPutOff::Tomorrow: break;
  }
  // The same clock time on the next day: across a change of daylight
  // saving time 23 or 25 hours later; in the hour the clocks skip, the
  // moment they end it.
  return RealOf(WallOf(now) + days(1));
}
