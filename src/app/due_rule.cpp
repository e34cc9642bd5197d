#include "due_rule.h"

#include "platform/dates/date_text.h"

bool IsTaskDue(const QString& dateText, const TDateTime& now, const DateSettings& settings) {
  if (dateText.isEmpty() || dateText.startsWith('(')) return false;
  const auto moment = TryStrToDateTime(dateText, now.Date, settings);
  return moment && now > *moment;
}

QString ReminderLine(const TaskRow& row) {
  return QString::fromStdString(row.DateText) + QStringLiteral(" - ") + QString::fromStdString(row.Message);
}

std::vector<QString> DueScan(std::vector<TaskRow>& rows, bool autoDeactivate, const TDateTime& now) {
  std::vector<QString> lines;
  for (TaskRow& row : rows) {
    if (!row.Enabled || !IsTaskDue(QString::fromStdString(row.DateText), now)) continue;
    if (autoDeactivate) row.Enabled = false;
    lines.push_back(ReminderLine(row));
  }
  return lines;
}
