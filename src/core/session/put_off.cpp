/*
 * Maps a put-off choice to its end: ten minutes or an hour of real time, or the start of the next
 * wall-clock day.
 */
#include "put_off.h"

RealMoment PutOffEnd(TPutOff choice, RealMoment now) {
  using namespace std::chrono;
  switch (choice) {
    case TPutOff::In10Minutes: return now + minutes(10);
    case TPutOff::In1Hour: return now + hours(1);
    case TPutOff::Tomorrow: break;
  }
  return RealOf(StartOfNextDay(WallOf(now)));
}
