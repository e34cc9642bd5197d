#include "due_rule.h"

#include "platform/dates/date_text.h"
#include "platform/text/utf8.h"

#include <algorithm>

bool IsTaskDue(QStringView dateText, const TDateTime& now, const DateSettings& settings) {
  if (dateText.isEmpty() || dateText.startsWith('(')) return false;
  const auto moment = TryStrToDateTime(dateText, now.Date, settings);
  return moment && now > *moment;
}

QString ReminderLine(const Task& row) { return FromUtf8(row.DateText) + QStringLiteral(" - ") + FromUtf8(row.Message); }

namespace {
// Whether the row is due. A date text is short and mostly ASCII: such a text
// is widened on the stack, which spares the check at login of 100,000 tasks
// as many string allocations (its goal against `remind -q`, bench/README.md).
bool IsRowDue(std::string_view dateText, const TDateTime& now, const DateSettings& settings) {
  char16_t wide[32];
  if (dateText.size() > std::size(wide) ||
      std::any_of(dateText.begin(), dateText.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return IsTaskDue(FromUtf8(dateText), now, settings);
  std::copy(dateText.begin(), dateText.end(), wide);
  return IsTaskDue(QStringView(wide, qsizetype(dateText.size())), now, settings);
}
}  // namespace

std::vector<QString> DueScan(TaskList& rows, bool autoDeactivate, const TDateTime& now) {
  const DateSettings& settings = CurrentDateSettings();
  std::vector<QString> lines;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Enabled || !IsRowDue(rows[i].DateText, now, settings)) continue;
    if (autoDeactivate) rows.SetEnabled(i, false);
    lines.push_back(ReminderLine(rows[i]));
  }
  return lines;
}
