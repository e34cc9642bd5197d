#pragma once
// The windows live in a module of their own beside the program, loaded only
// by a start that shows one, so that the check at login maps no window
// library. The module works on the session in memory: the file is read once.
#include <string>

class TaskSession;

// Loads the module and runs the windows on the session; the program's exit
// status. Without a display, or where the module cannot be loaded, one
// German line on stderr says why, followed by `retryLine` where one is
// given (when a check is tried again), and the status is 1.
int RunWindowsModule(int argc, char** argv, TaskSession& session, const std::string& retryLine = {});
// A start that cannot go on on its file: the reason in a line on stderr
// and, where a display is named, in a box. The exit status, 1.
int ReportRefusedStart(int argc, char** argv, const std::string& text);

// The line for stderr where no window can open: the failure of the check
// at login, or that there is no display; then when the check is tried
// again, where it is.
std::string NoWindowLine(const TaskSession& session);

// The module's entries, by these names: the windows on the session, and
// the box of a start that cannot go on (its text in UTF-8).
#define NUDGEL_WINDOWS_ENTRY "NudgelRunWindows"
using TWindowsEntry = int (*)(int argc, char** argv, TaskSession* session);
#define NUDGEL_REFUSAL_ENTRY "NudgelReportRefusedStart"
using TRefusalEntry = int (*)(int argc, char** argv, const std::string* text);
