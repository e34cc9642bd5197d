#pragma once
// The check at login without any window: when the file is sound and nothing
// is due, the file is saved and the program can end before the window
// system is ever touched. Anything else (a reminder, a damaged file, a
// failed write) needs the windows, and the start begins again there.
#include <QString>

enum class CheckOnlyOutcome { Done, WindowsNeeded };

CheckOnlyOutcome RunCheckOnlyWithoutWindows(const QString& iniFileName);
