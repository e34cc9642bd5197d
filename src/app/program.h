#pragma once
// The application with its three windows, for a start that needs them
// (the check at login with nothing due never makes them). The end of the
// session (SIGTERM, SIGHUP, SIGINT, the session manager's quit request)
// saves the tasks as closing the main window does, then ends the program.
int RunWindows(int argc, char** argv);

// The three windows in their order; the first made is the main window.
void CreateProgramForms();
void DestroyProgramForms();

// True when the environment or the command line names a display or a
// platform for Qt; without one no window can open.
bool AnyDisplayNamed(int argc, char** argv);

// Qt takes Wayland by itself where both serve. The reminder window must stay
// on top and take the focus back, which only X11 (XWayland) grants, so X11
// comes first when DISPLAY is set; a QT_QPA_PLATFORM of the user's own, or
// -platform, still decides. Must run before the application object exists.
void PreferX11WhereBothServe();
