/*
 * Reads and writes a task's repeat key and steps through its occurrences. Monthly and yearly rules
 * carry an anchor day, clamped to each month's last day. CatchUp first guesses the periods passed
 * from below, then steps one at a time to the latest occurrence due by now and the next one.
 */
#include "recurrence.h"

#include "core/dates/date_time_moment.h"

#include <algorithm>
#include <charconv>

using namespace std::chrono;

namespace {
struct RuleName {
  TRepeat Rule;
  std::string_view Name;
};
constexpr RuleName kRuleNames[] = {
    {TRepeat::Daily, "daily"}, {TRepeat::Weekly, "weekly"}, {TRepeat::Monthly, "monthly"}, {TRepeat::Yearly, "yearly"}};

bool KeepsADay(TRepeat rule) { return rule == TRepeat::Monthly || rule == TRepeat::Yearly; }

unsigned LastDayOf(year_month month) {
  return unsigned(year_month_day_last(month.year(), month_day_last(month.month())).day());
}
}  // namespace

Recurrence ParseRecurrence(std::string_view value) {
  const std::size_t comma = value.find(',');
  const std::string_view name = value.substr(0, comma);
  const auto known = std::find_if(std::begin(kRuleNames), std::end(kRuleNames),
                                  [&](const RuleName& rule) { return rule.Name == name; });
  if (known == std::end(kRuleNames)) return {};
  if (comma == std::string_view::npos) return {known->Rule, 0};
  const std::string_view digits = value.substr(comma + 1);
  unsigned day = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), day);
  // The day is accepted only for monthly or yearly, and only as exactly two digits from 29 to 31.
  // "monthly,31" keeps 31, while "monthly,5", "monthly,031" and "weekly,30" repeat nothing, as
  // does any unknown name.
  if (!KeepsADay(known->Rule) || error != std::errc() || end != digits.data() + digits.size() || digits.size() != 2 ||
      day < 29 || day > 31)
    return {};
  return {known->Rule, day};
}

std::string RecurrenceText(TRepeat rule, unsigned anchorDay, const TDate& date) {
  const auto known = std::find_if(std::begin(kRuleNames), std::end(kRuleNames),
                                  [&](const RuleName& name) { return name.Rule == rule; });
  if (known == std::end(kRuleNames)) return {};
  std::string text(known->Name);
  // Anchor 31 on 30 April gives "monthly,31"; on 31 May it gives just "monthly".
  if (KeepsADay(rule) && anchorDay > unsigned(date.day())) text += "," + std::to_string(anchorDay);
  return text;
}

unsigned AnchorDay(const Recurrence& recurrence, const TDate& date) {
  const unsigned own = unsigned(date.day());
  // Key day 31 on 28 February, that month's last day, gives 31. On 15 March the date's own 15
  // wins.
  const bool onShortLastDay = own == LastDayOf(date.year() / date.month()) && recurrence.Day > own;
  return KeepsADay(recurrence.Rule) && onShortLastDay ? recurrence.Day : own;
}

TDate OccurrenceAfter(const TDate& date, TRepeat rule, unsigned anchorDay, long steps) {
  year_month month = date.year() / date.month();
  switch (rule) {
    case TRepeat::None: return date;
    case TRepeat::Daily: return TDate(sys_days(date) + days(steps));
    case TRepeat::Weekly: return TDate(sys_days(date) + weeks(steps));
    case TRepeat::Monthly: month += months(steps); break;
    case TRepeat::Yearly: month += years(steps); break;
  }
  // Stepping whole months keeps the day from overflowing. Anchor 31 from 31 January gives
  // February's last day one month on, and 31 March two months on.
  return month / day(std::min(anchorDay, LastDayOf(month)));
}

CaughtUp CatchUp(const TDateTime& date, TRepeat rule, unsigned anchorDay, LocalMoment now) {
  const auto momentAfter = [&](long steps) {
    return MomentOf(OccurrenceAfter(date.Date, rule, anchorDay, steps), date.Time);
  };
  // A first guess of the periods passed, from below, then step by step:
  // years missed of a daily task cost no more than a day's.
  const TDate today = DayOf(now);
  long steps = 0;
  switch (rule) {
    case TRepeat::None: return {date, date};
    // The guess is one period short, so it lands before today whatever the times of day are; the
    // loop then adds the rest.
    case TRepeat::Daily: steps = (sys_days(today) - sys_days(date.Date)).count() - 1; break;
    case TRepeat::Weekly: steps = (sys_days(today) - sys_days(date.Date)).count() / 7 - 1; break;
    case TRepeat::Monthly:
      steps = (today.year() / today.month() - date.Date.year() / date.Date.month()).count() - 1;
      break;
    case TRepeat::Yearly: steps = (today.year() - date.Date.year()).count() - 1; break;
  }
  steps = std::max(steps, 0L);
  while (now > momentAfter(steps + 1)) ++steps;
  // Example: daily at 09:00, dated 1 March, now 10 March 08:00. The guess of 8 gives 9 March, and
  // 10 March 09:00 is not yet past, so LastDue is 9 March and Next is 10 March.
  return {{OccurrenceAfter(date.Date, rule, anchorDay, steps), date.Time},
          {OccurrenceAfter(date.Date, rule, anchorDay, steps + 1), date.Time}};
}
