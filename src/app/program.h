#pragma once
// The application with its three windows, for a start that needs them
// (the check at login with nothing due never makes them).
#include "start_up.h"

#include <optional>

class TSingleInstance;

// The instance holds the lock of the INI file; a later start's request brings
// the window forward. `loaded` is what the check at login read before it
// found that it needs a window; a normal start passes nothing and reads the
// file itself.
int RunWindows(int argc, char** argv, TSingleInstance& instance, const QString& iniFileName,
               std::optional<StartUpState> loaded);

// A start that cannot go on on its file: the reason as a line on stderr and,
// where a display opens, in a box. Returns the exit status.
int ReportRefusedStart(int argc, char** argv, const QString& text);

// The three windows in their order; the first made is the main window.
void CreateProgramForms();
void DestroyProgramForms();
