#include "put_off_text.h"

#include "core/dates/date_text.h"

using namespace std::chrono;

std::string PutOffShown(const std::optional<LocalMoment>& until, LocalMoment now, const DateSettings& settings) {
  if (!until || *until <= now) return {};
  const local_days day = floor<days>(*until);
  // The minute it shows is the one the reminder comes in.
  std::string text = "bis ";
  if (day != floor<days>(now)) text += DayMonthToStr(year_month_day(day), settings) + ' ';
  return text + TimeOfDayToStr(floor<minutes>(*until - day), settings);
}
