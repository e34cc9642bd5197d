#include "put_off_text.h"

#include "core/dates/date_text.h"

using namespace std::chrono;

std::string PutOffShown(const std::optional<RealMoment>& until, RealMoment now, const DateSettings& settings) {
  if (!until || *until <= now) return {};
  const LocalMoment wall = WallOf(*until);
  const local_days day = floor<days>(wall);
  // The minute it shows is the one the reminder comes in.
  std::string text = "bis ";
  if (day != floor<days>(WallOf(now))) text += DayMonthToStr(year_month_day(day), settings) + ' ';
  return text + TimeOfDayToStr(floor<minutes>(wall - day), settings);
}
