// Fuzzes the two date parsers. For every text either parser accepts, under
// several user settings and several "today"s: the value is a real date (and
// time); a date the date-only parser accepts is also a date-time at
// midnight; the value formats back with DateToStr / DateTimeToStr to a text
// that parses to the same value. With a two-digit year the century comes
// from today, so there the expected value is the same day in today's century.
#include "check.h"
#include "platform/dates/date_text.h"
#include "support/date_settings_samples.h"

#include <cstdint>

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

const QDate kTodays[] = {QDate(2024, 6, 15), QDate(1999, 12, 31), QDate(50, 1, 1), QDate(9999, 12, 31)};

bool TwoDigitYear(const DateSettings& s) { return !s.ShortDateFormat.contains("yyy", Qt::CaseInsensitive); }

// What a formatted date reads back as: itself, or with a two-digit year the
// same day and month in today's century (when that day exists there).
std::optional<QDate> ExpectedBack(const QDate& date, const QDate& today, const DateSettings& s) {
  if (!TwoDigitYear(s)) return date;
  const int year = today.year() / 100 * 100 + date.year() % 100;
  if (year < 1 || !QDate::isValid(year, date.month(), date.day())) return std::nullopt;
  return QDate(year, date.month(), date.day());
}

QString Text(const std::optional<QDate>& d) { return d ? d->toString(Qt::ISODate) : QString("(rejected)"); }
QString Text(const std::optional<TDateTime>& m) {
  return m ? m->Date.toString(Qt::ISODate) + " " + m->Time.toString(Qt::ISODate) : QString("(rejected)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const Case& c : kSettings) {
    for (const QDate& today : kTodays) {
      const DateSettings& s = c.Settings;
      const QString where = QString("%1, today %2, text \"%3\": ").arg(c.Name, today.toString(Qt::ISODate), text);

      const auto date = TryStrToDate(text, today, s);
      const auto moment = TryStrToDateTime(text, today, s);
      if (date) {
        FUZZ_CHECK(date->isValid() && date->year() >= 1 && date->year() <= 9999, where + Text(date));
        FUZZ_CHECK(moment && moment->Date == *date && moment->Time == QTime(0, 0),
                   where + "date " + Text(date) + " but date-time " + Text(moment));
        const QString formatted = DateToStr(*date, s);
        const auto back = TryStrToDate(formatted, today, s);
        FUZZ_CHECK(back == ExpectedBack(*date, today, s),
                   where + Text(date) + " formats as \"" + formatted + "\", which reads as " + Text(back));
      }
      if (moment) {
        FUZZ_CHECK(moment->Date.isValid() && moment->Time.isValid() && moment->Time.msec() == 0, where + Text(moment));
        const QString formatted = DateTimeToStr(*moment, s);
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
