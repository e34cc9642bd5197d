// Fuzzes the two date parsers. For every text either parser accepts, under
// several user settings and several "today"s: the value is a real date (and
// time); a date the date-only parser accepts is also a date-time at
// midnight; the value formats back with DateToStr / DateTimeToStr to a text
// that parses to the same value. With a two-digit year the century comes
// from today, so there the expected value is the same day in today's century.
#include "check.h"
#include "core/dates/date_text.h"
#include "support/date_settings_samples.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace {

struct Case {
  const char* Name;
  DateSettings Settings;
};

const Case kSettings[] = {
    {"German", GermanDateSettings()},
    {"US", USDateSettings()},
    {"ISO", IsoDateSettings()},
    {"two-digit year", {"m/d/yy", '/', "hh:nn:ss", ':', "", ""}},
    {"own designators", {"d.m.yyyy", '.', "h:nn:ss ampm", ':', "vorm.", "nachm."}},
};

const TDate kTodays[] = {MakeDate(2024, 6, 15), MakeDate(1999, 12, 31), MakeDate(50, 1, 1), MakeDate(9999, 12, 31)};

bool TwoDigitYear(const DateSettings& s) {
  std::string lower = s.ShortDateFormat;
  for (char& c : lower)
    if (c == 'Y') c = 'y';
  return lower.find("yyy") == std::string::npos;
}

int Year(const TDate& date) { return int(date.year()); }
int Month(const TDate& date) { return int(unsigned(date.month())); }
int Day(const TDate& date) { return int(unsigned(date.day())); }

// What a formatted date reads back as: itself, or with a two-digit year the
// same day and month in today's century (when that day exists there).
std::optional<TDate> ExpectedBack(const TDate& date, const TDate& today, const DateSettings& s) {
  if (!TwoDigitYear(s)) return date;
  const int year = Year(today) / 100 * 100 + Year(date) % 100;
  if (year < 1 || !MakeDate(year, Month(date), Day(date)).ok()) return std::nullopt;
  return MakeDate(year, Month(date), Day(date));
}

std::string Iso(const TDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year(d), Month(d), Day(d));
  return text;
}
std::string Text(const std::optional<TDate>& d) { return d ? Iso(*d) : "(rejected)"; }
std::string Text(const std::optional<TDateTime>& m) {
  if (!m) return "(rejected)";
  char time[32];
  const long long ms = m->Time.count();
  std::snprintf(time, sizeof time, " %02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                ms % 1000);
  return Iso(m->Date) + time;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const Case& c : kSettings) {
    for (const TDate& today : kTodays) {
      const DateSettings& s = c.Settings;
      const std::string where = std::string(c.Name) + ", today " + Iso(today) + ", text \"" + Printable(text) + "\": ";

      const auto date = TryStrToDate(text, today, s);
      const auto moment = TryStrToDateTime(text, today, s);
      if (date) {
        FUZZ_CHECK(date->ok() && Year(*date) >= 1 && Year(*date) <= 9999, where + Text(date));
        FUZZ_CHECK(moment && moment->Date == *date && moment->Time == MakeTime(0, 0),
                   where + "date " + Text(date) + " but date-time " + Text(moment));
        const std::string formatted = DateToStr(*date, s);
        const auto back = TryStrToDate(formatted, today, s);
        FUZZ_CHECK(back == ExpectedBack(*date, today, s),
                   where + Text(date) + " formats as \"" + formatted + "\", which reads as " + Text(back));
      }
      if (moment) {
        const bool aTimeOfDay = moment->Time >= TTime(0) && moment->Time < std::chrono::hours(24);
        FUZZ_CHECK(moment->Date.ok() && aTimeOfDay && moment->Time.count() % 1000 == 0, where + Text(moment));
        const std::string formatted = DateTimeToStr(*moment, s);
        const auto back = TryStrToDateTime(formatted, today, s);
        const auto expectedDate = ExpectedBack(moment->Date, today, s);
        const std::optional<TDateTime> expected =
            expectedDate ? std::optional<TDateTime>(TDateTime{*expectedDate, moment->Time}) : std::nullopt;
        FUZZ_CHECK(back == expected,
                   where + Text(moment) + " formats as \"" + formatted + "\", which reads as " + Text(back));
      }
    }
  }
  return 0;
}
