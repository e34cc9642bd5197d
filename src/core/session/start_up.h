#pragma once
// The one decision of what a start does next, for either kind of start.
#include <string_view>

// Check-only mode: the first argument holds "CHECKONLY" in any case.
bool IsCheckOnlyArgument(std::string_view firstArgument);

enum class TStartUpStep {
  ReportError,     // a box (or, without a display, a line) with the failure
  ReportDamage,    // the damaged-file box, then the repair
  ShowReminders,   // the reminder window with its lines, the main window hidden
  ShowMainWindow,  // nothing due, a normal start
  SaveAndEnd,      // nothing due, the check at login: save, end unseen
};

// `failed`: a read or write failed and is not yet reported; `damaged`: the
// task count could not be right and the file is not yet repaired;
// `remindersDue`: the due rule found tasks to remind of.
TStartUpStep NextStartUpStep(bool failed, bool damaged, bool remindersDue, bool checkOnly);
