#include "real_moment.h"

#include <cstdio>
#include <ctime>

using namespace std::chrono;

namespace {
// The wall clock's reading at a whole second, with its offset.
struct Reading {
  LocalMoment Wall;
  seconds Offset;
};

Reading ReadingAt(sys_seconds at) {
  const std::time_t t = at.time_since_epoch().count();
  std::tm local{};
  ::localtime_r(&t, &local);
  const year_month_day day{year(local.tm_year + 1900), month(unsigned(local.tm_mon + 1)),
                           std::chrono::day(unsigned(local.tm_mday))};
  return {MomentOf(day, hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec)),
          seconds(local.tm_gmtoff)};
}

// The first whole second in [from, to] whose wall reading is `wall` or
// later, where the readings before it are all earlier (one change of
// offset between the two ends at most, which a day's span holds).
sys_seconds FirstReachingIn(sys_seconds from, sys_seconds to, LocalMoment wall) {
  while (from < to) {
    const sys_seconds middle = from + (to - from) / 2;
    if (ReadingAt(middle).Wall >= wall)
      to = middle;
    else
      from = middle + seconds(1);
  }
  return from;
}
}  // namespace

LocalMoment WallOf(RealMoment moment) {
  const sys_seconds whole = floor<seconds>(moment);
  return ReadingAt(whole).Wall + (moment - whole);
}

seconds UtcOffsetAt(RealMoment moment) { return ReadingAt(floor<seconds>(moment)).Offset; }

RealMoment RealOf(LocalMoment wall) {
  const local_seconds whole = floor<seconds>(wall);
  const milliseconds rest = wall - whole;
  const sys_seconds asUtc{whole.time_since_epoch()};
  // The offsets a day before and after cover every reading of this wall
  // time; the earlier candidate that reads it is its first occurrence.
  const seconds before = ReadingAt(asUtc - days(1)).Offset, after = ReadingAt(asUtc + days(1)).Offset;
  std::optional<sys_seconds> first;
  for (const seconds offset : {before, after}) {
    const sys_seconds candidate = asUtc - offset;
    if (ReadingAt(candidate).Wall == LocalMoment(whole) && (!first || candidate < *first)) first = candidate;
  }
  if (first) return *first + rest;
  // In a gap: the moment the clock jumps past it.
  const seconds low = std::min(before, after), high = std::max(before, after);
  return FirstReachingIn(asUtc - high, asUtc - low, whole) + rest;
}

std::string StoredMomentText(RealMoment moment) {
  const sys_seconds whole = floor<seconds>(moment);
  const Reading reading = ReadingAt(whole);
  std::string text = MomentText(reading.Wall);
  if (RealOf(reading.Wall) == whole) return text;
  const int offset = int(reading.Offset.count());
  const int size = (offset < 0 ? -offset : offset) % 86400;
  char zone[16];
  std::snprintf(zone, sizeof zone, " %c%02d:%02d", offset < 0 ? '-' : '+', size / 3600, size / 60 % 60);
  return text + zone;
}

std::optional<RealMoment> ParseStoredMoment(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // " +HH:MM" at the end: the offset that tells the two readings apart.
  const std::size_t size = text.size();
  if (size > 7 && text[size - 7] == ' ' && (text[size - 6] == '+' || text[size - 6] == '-')) {
    const std::optional<LocalMoment> zone = ParseMomentText("2000-01-01 " + std::string(text.substr(size - 5)));
    const std::optional<LocalMoment> wall = ParseMomentText(text.substr(0, size - 7));
    if (!zone || !wall) return std::nullopt;
    const milliseconds offset = (*zone - floor<days>(*zone)) * (text[size - 6] == '-' ? -1 : 1);
    return RealMoment(wall->time_since_epoch() - offset);
  }
  const std::optional<LocalMoment> wall = ParseMomentText(text);
  if (!wall) return std::nullopt;
  return RealOf(*wall);
}
