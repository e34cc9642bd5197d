#pragma once
// Which tasks remind at start-up.
#include "platform/dates/date_settings.h"
#include "platform/dates/date_time.h"
#include "store/task_list.h"

#include <string>
#include <string_view>
#include <vector>

// Due once the current moment is later than the date (and time, if the text
// carries one). An empty text, one in parentheses, or one that does not
// parse is never due.
bool IsTaskDue(std::string_view dateText, const TDateTime& now, const DateSettings& settings = CurrentDateSettings());

// The date text, " - ", the message.
std::string ReminderLine(const Task& row);

// One reminder line for each enabled, due row, top to bottom; with
// auto-deactivate on, those rows are unticked as well.
std::vector<std::string> DueScan(TaskList& rows, bool autoDeactivate, const TDateTime& now);
