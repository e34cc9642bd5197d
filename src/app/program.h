#pragma once
// The application with its three windows, for a start that needs them
// (the check at login with nothing due never makes them). The end of the
// session (SIGTERM, SIGHUP, SIGINT, the session manager's quit request)
// saves the tasks as closing the main window does, then ends the program.
// The instance holds the INI file's lock; a later start's request brings
// the window forward.
class TSingleInstance;
int RunWindows(int argc, char** argv, TSingleInstance& instance);

// The three windows in their order; the first made is the main window.
void CreateProgramForms();
void DestroyProgramForms();
