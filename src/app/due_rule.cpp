#include "due_rule.h"

#include "platform/dates/date_text.h"

bool IsTaskDue(const QString& dateText, const TDateTime& now, const DateSettings& settings) {
  if (dateText.isEmpty() || dateText.startsWith('(')) return false;
  const auto moment = TryStrToDateTime(dateText, now.Date, settings);
  return moment && now > *moment;
}

namespace {
QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
}  // namespace

QString ReminderLine(const TaskRow& row) { return Text(row.DateText) + QStringLiteral(" - ") + Text(row.Message); }

std::vector<QString> DueScan(std::vector<TaskRow>& rows, bool autoDeactivate, const TDateTime& now) {
  std::vector<QString> lines;
  for (TaskRow& row : rows) {
    if (!row.Enabled || !IsTaskDue(Text(row.DateText), now)) continue;
    if (autoDeactivate) row.Enabled = false;
    lines.push_back(ReminderLine(row));
  }
  return lines;
}
