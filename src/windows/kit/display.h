#pragma once
// Opening the display for the application object. Without one Qt would
// abort with its own lines; the program says so in one line of its own and
// ends with status 1 instead.
#include "application.h"

#include <memory>

// Qt takes Wayland by itself where both serve. The reminder window must stay
// on top, which only X11 (XWayland) grants, so X11 comes first when DISPLAY
// is set; a QT_QPA_PLATFORM of the user's own, or -platform, still decides.
// Must run before the application object exists.
void PreferX11WhereBothServe();

// Where no session bus runs (a bare X session, ssh -X), libdbus would launch
// one the first time Qt asks for it (dbus-launch --autolaunch), and that bus
// outlives the program. Unless one is named, or the runtime directory has
// one, the program says there is none: it starts no bus of its own. Must run
// before the application object exists.
void UseOnlyARunningSessionBus();

// The application object. While Qt opens the display, stderr is held back;
// should no display open, `failureLine` is written instead and the process
// ends with status 1.
std::unique_ptr<TQtApplication> OpenDisplay(int& argc, char** argv, const QByteArray& failureLine);
