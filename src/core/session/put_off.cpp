#include "put_off.h"

LocalMoment PutOffEnd(TPutOff choice, LocalMoment now) {
  using namespace std::chrono;
  switch (choice) {
    case TPutOff::In10Minutes: return now + minutes(10);
    case TPutOff::In1Hour: return now + hours(1);
    case TPutOff::Tomorrow: break;
  }
  return StartOfNextDay(now);
}
