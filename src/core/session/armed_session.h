#pragma once
// What a check started by the service manager's timer takes from the
// session that armed it. The manager runs with an environment of its own
// (the system's locale or none, no display), so the arming session hands
// on its locale, the one its dates were read in, as the check's own, and
// its display under names of the program's: a display the manager has
// itself (GNOME and KDE give it theirs) is the newer one and wins.
#include <string>
#include <vector>

// The check's environment beyond the manager's (NAME=VALUE): LANG,
// LANGUAGE and every LC_* as this process has them (empty where unset, so
// that none of the manager's own applies), TZ where set, and the display
// (DISPLAY, WAYLAND_DISPLAY, XAUTHORITY) under the program's names.
// `retry` counts the checks before that armed this one because their
// reminder might not show (0: none); it also tells the check that a timer
// started it.
std::vector<std::string> ArmedSessionEnvironment(int retry = 0);

// At the start: where this process has no display of its own, it takes the
// armed one, if that display's socket is still there; the program's names
// go from the environment.
void TakeArmedSession();
// Whether the service manager's timer started this process, and the retry
// count the timer carried.
bool StartedByTimer();
int ArmedRetry();
