#include "due_rule.h"

#include "platform/dates/date_text.h"

#include <algorithm>
#include <iterator>

bool IsTaskDue(const QString& dateText, const TDateTime& now, const DateSettings& settings) {
  if (dateText.isEmpty() || dateText.startsWith('(')) return false;
  const auto moment = TryStrToDateTime(dateText, now.Date, settings);
  return moment && now > *moment;
}

namespace {
// IsTaskDue for a row's date text (UTF-8).
bool IsDue(std::string_view dateText, const TDateTime& now) {
  const DateSettings& settings = CurrentDateSettings();
  // A date text is short and nearly always ASCII: it is widened on the stack
  // for the parser instead of becoming a string of its own.
  char16_t wide[64];
  const bool ascii = std::all_of(dateText.begin(), dateText.end(), [](char c) { return (c & 0x80) == 0; });
  if (!ascii || dateText.size() > std::size(wide))
    return IsTaskDue(QString::fromUtf8(dateText.data(), qsizetype(dateText.size())), now, settings);
  std::copy(dateText.begin(), dateText.end(), wide);
  return IsTaskDue(QString::fromRawData(reinterpret_cast<const QChar*>(wide), qsizetype(dateText.size())), now,
                   settings);
}
}  // namespace

QString ReminderLine(const TaskRow& row) {
  return QString::fromStdString(row.DateText) + QStringLiteral(" - ") + QString::fromStdString(row.Message);
}

std::vector<QString> DueScan(std::vector<TaskRow>& rows, bool autoDeactivate, const TDateTime& now) {
  std::vector<QString> lines;
  for (TaskRow& row : rows) {
    if (!row.Enabled || !IsDue(row.DateText, now)) continue;
    if (autoDeactivate) row.Enabled = false;
    lines.push_back(ReminderLine(row));
  }
  return lines;
}
