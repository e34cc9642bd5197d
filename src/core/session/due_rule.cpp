#include "due_rule.h"

#include "core/dates/date_text.h"
#include "core/dates/date_time_moment.h"

#include <algorithm>

using namespace std::chrono;

std::optional<LocalMoment> DateTextMoment(std::string_view dateText, year_month_day today,
                                          const DateSettings& settings) {
  if (dateText.empty() || dateText.front() == '(') return std::nullopt;
  const std::optional<TDateTime> moment = TryStrToDateTime(dateText, today, settings);
  if (!moment) return std::nullopt;
  return MomentOf(*moment);
}

std::optional<RealMoment> DueMoment(std::string_view dateText, const std::optional<RealMoment>& putOffUntil,
                                    year_month_day today, const DateSettings& settings) {
  const std::optional<LocalMoment> dated = DateTextMoment(dateText, today, settings);
  if (!dated) return std::nullopt;
  const RealMoment from = RealOf(*dated);
  return putOffUntil ? std::max(from, *putOffUntil) : from;
}

std::string ReminderLine(const Task& row) {
  std::string line;
  line.reserve(row.DateText.size() + 3 + row.Message.size());
  return line.append(row.DateText).append(" - ").append(row.Message);
}
