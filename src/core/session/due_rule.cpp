/*
 * Turns a task's date text into the moment it is due, with a put-off only ever moving that moment
 * later, and builds the text of reminder lines. Date texts are parsed with the given settings and
 * today's date. DueMoment and DueFrom apply the same rule of the later moment, one starting from
 * the text and one from a moment already known.
 */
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
  // Example: dated 9:00 and put off until 11:00 gives 11:00; put off until 8:00, it stays at 9:00.
  return putOffUntil ? std::max(from, *putOffUntil) : from;
}

RealMoment DueFrom(RealMoment dated, const std::optional<RealMoment>& putOffUntil) {
  return putOffUntil ? std::max(dated, *putOffUntil) : dated;
}

std::string ReminderLine(const Task& row) { return ReminderLine(row.DateText, row.Message); }

std::string ReminderLine(std::string_view dateText, std::string_view message) {
  std::string line;
  // Reserves room for both parts and the three characters of " - ".
  line.reserve(dateText.size() + 3 + message.size());
  return line.append(dateText).append(" - ").append(message);
}

std::string OccurrenceDateText(std::string_view dateText, const TDateTime& occurrence, year_month_day today,
                               const DateSettings& settings) {
  std::string text = DateToStr(occurrence.Date, settings);
  // A date text that parses as a plain date carries no time, so the occurrence's time is appended
  // only to a text that does not.
  if (!TryStrToDate(dateText, today, settings)) text.append(" ").append(TimeToStr(occurrence.Time, settings));
  return text;
}
