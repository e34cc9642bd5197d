#include "due_rule.h"

#include "platform/dates/date_text.h"
#include "platform/text/utf8.h"

bool IsTaskDue(const QString& dateText, const TDateTime& now, const DateSettings& settings) {
  if (dateText.isEmpty() || dateText.startsWith('(')) return false;
  const auto moment = TryStrToDateTime(dateText, now.Date, settings);
  return moment && now > *moment;
}

QString ReminderLine(const TListItems::Row& row) {
  return FromUtf8(row.Caption) + QStringLiteral(" - ") + FromUtf8(row.SubItem);
}

std::vector<QString> DueScan(TListItems& rows, bool autoDeactivate, const TDateTime& now) {
  const DateSettings& settings = CurrentDateSettings();
  std::vector<QString> lines;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Checked || !IsTaskDue(FromUtf8(rows[i].Caption), now, settings)) continue;
    if (autoDeactivate) rows.SetChecked(i, false);
    lines.push_back(ReminderLine(rows[i]));
  }
  return lines;
}
