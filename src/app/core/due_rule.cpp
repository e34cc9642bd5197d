/*
 * DueScan reads the date settings once, then tests each enabled row with IsTaskDue and builds a
 * reminder line for every hit.
 */
#include "due_rule.h"

#include "platform/dates/date_text.h"

bool IsTaskDue(std::string_view dateText, const TDateTime& now, const DateSettings& settings) {
  if (dateText.empty() || dateText.starts_with('(')) return false;
  const auto moment = TryStrToDateTime(dateText, now.Date, settings);
  // The test is strictly later than, so a task is not due at its exact moment.
  return moment && now > *moment;
}

std::string ReminderLine(const Task& row) {
  std::string line;
  line.reserve(row.DateText.size() + 3 + row.Message.size());
  return line.append(row.DateText).append(" - ").append(row.Message);
}

std::vector<std::string> DueScan(TaskList& rows, bool autoDeactivate, const TDateTime& now) {
  const DateSettings& settings = CurrentDateSettings();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Enabled || !IsTaskDue(rows[i].DateText, now, settings)) continue;
    // The row is unticked first and is still reported.
    if (autoDeactivate) rows.SetEnabled(i, false);
    lines.push_back(ReminderLine(rows[i]));
  }
  return lines;
}
