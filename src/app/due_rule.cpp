/*
 * Turns a task's date text into a local moment with the date settings and today's date, and
 * decides from it whether the task is due and how late it may be put off. DueMoment and IsTaskDue
 * both go through DateTextMoment, which hands the text to the settings' parser by way of
 * ParsedMoment. ReminderLine builds the line a due task shows.
 */
#include "due_rule.h"

#include "platform/dates/date_text.h"
#include "platform/text/utf8.h"

#include <algorithm>

using namespace std::chrono;

namespace {
std::optional<LocalMoment> ParsedMoment(QStringView text, year_month_day today, const DateSettings& settings) {
  const QDate day(int(today.year()), int(unsigned(today.month())), int(unsigned(today.day())));
  const auto moment = TryStrToDateTime(text, day, settings);
  if (!moment) return std::nullopt;
  const year_month_day date{year(moment->Date.year()), month(unsigned(moment->Date.month())),
                            std::chrono::day(unsigned(moment->Date.day()))};
  return MomentOf(date, milliseconds(moment->Time.msecsSinceStartOfDay()));
}
}  // namespace

std::optional<LocalMoment> DateTextMoment(std::string_view dateText, year_month_day today,
                                          const DateSettings& settings) {
  // An empty text or one that starts with '(' yields no moment, so such a task is never due.
  if (dateText.empty() || dateText.front() == '(') return std::nullopt;
  // A date text is short and mostly ASCII: such a text is widened on the
  // stack, which spares the check at login of 100,000 tasks as many string
  // allocations (its goal against `remind -q`, bench/README.md).
  char16_t wide[32];
  // A text over 32 bytes, or with any byte from 0x80 up, takes the converting path. Any other text
  // is pure ASCII, so each byte is already its UTF-16 unit and is copied as is.
  if (dateText.size() > std::size(wide) ||
      std::any_of(dateText.begin(), dateText.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return ParsedMoment(FromUtf8(dateText), today, settings);
  std::copy(dateText.begin(), dateText.end(), wide);
  return ParsedMoment(QStringView(wide, qsizetype(dateText.size())), today, settings);
}

std::optional<LocalMoment> DueMoment(std::string_view dateText, std::string_view putOff, year_month_day today,
                                     const DateSettings& settings) {
  const std::optional<LocalMoment> dated = DateTextMoment(dateText, today, settings);
  if (!dated || putOff.empty()) return dated;
  const std::optional<LocalMoment> until = ParseMomentText(putOff);
  // A put-off only delays the task, since the later moment wins. A put-off that does not parse is
  // ignored, and the date text's moment stands.
  return until ? std::max(*dated, *until) : dated;
}

bool IsTaskDue(std::string_view dateText, LocalMoment now, const DateSettings& settings) {
  return IsDueAt(DateTextMoment(dateText, DayOf(now), settings), now);
}

std::string ReminderLine(const Task& row) {
  std::string line;
  // The 3 is the length of " - ", so the string is allocated once.
  line.reserve(row.DateText.size() + 3 + row.Message.size());
  return line.append(row.DateText).append(" - ").append(row.Message);
}
