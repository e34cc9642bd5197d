/*
 * Check-only mode is a case-insensitive "CHECKONLY" anywhere in the first argument. The next step
 * follows a fixed order: a failure comes before damage, and damage before due reminders.
 */
#include "start_up.h"

bool IsCheckOnlyArgument(const QString& firstArgument) {
  return firstArgument.toUpper().contains(QStringLiteral("CHECKONLY"));
}

TStartUpStep NextStartUpStep(bool failed, bool damaged, bool remindersDue, bool checkOnly) {
  if (failed) return TStartUpStep::ReportError;
  if (damaged) return TStartUpStep::ReportDamage;
  if (remindersDue) return TStartUpStep::ShowReminders;
  return checkOnly ? TStartUpStep::SaveAndEnd : TStartUpStep::ShowMainWindow;
}
