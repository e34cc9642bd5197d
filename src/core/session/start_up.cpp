/*
 * Recognises the check-only argument and picks the start-up step by a fixed priority: a failure,
 * then damage, then due reminders, then a check-only or normal start.
 */
#include "start_up.h"

#include <string>

bool IsCheckOnlyArgument(std::string_view firstArgument) {
  // Only ASCII letters make the word, so upper-casing them is enough.
  std::string upper(firstArgument);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  // This is a substring match, so "--checkonly" counts as well.
  return upper.find("CHECKONLY") != std::string::npos;
}

TStartUpStep NextStartUpStep(bool failed, bool damaged, bool remindersDue, bool checkOnly) {
  if (failed) return TStartUpStep::ReportError;
  if (damaged) return TStartUpStep::ReportDamage;
  if (remindersDue) return TStartUpStep::ShowReminders;
  return checkOnly ? TStartUpStep::SaveAndEnd : TStartUpStep::ShowMainWindow;
}
