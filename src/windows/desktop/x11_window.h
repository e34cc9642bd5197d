#pragma once
// The few things of the X11 desktop protocols (ICCCM, EWMH) that Qt does
// not offer, for a window of this program on xcb. On any other platform
// (Wayland, offscreen) each call does nothing and answers "no".
class QWidget;

// The window manager manages the window and shows it (ICCCM WM_STATE is
// NormalState): a request about the window's state is heard only then.
bool X11WindowIsManaged(QWidget* window);
// The window manager counts the window as the active one (_NET_ACTIVE_WINDOW).
bool X11WindowIsActiveForWindowManager(QWidget* window);
// Some window, ours or another program's, has the keyboard: false right after
// a login, when the desktop has focused nothing yet. On XWayland it says
// nothing about Wayland's windows: see X11ServerIsXWayland.
bool X11SomeWindowHasKeyboard();
// The X server is XWayland, a part of a Wayland desktop: the X input focus is
// None whenever one of the desktop's Wayland windows has the keyboard, which
// is nearly always.
bool X11ServerIsXWayland();
// The window manager keeps a window above the others (_NET_WM_STATE_ABOVE is
// among the root window's _NET_SUPPORTED). Where none answers, false.
bool X11WindowManagerKeepsAbove();
// The window manager knows _NET_WM_USER_TIME, whose 0 (Qt's for a window
// shown without activating) means "do not focus it": openbox, xfwm4, mutter
// and KWin. weston's X window manager lacks it and focuses every new window.
bool X11WindowManagerHonoursNoFocus();
// _NET_WM_STATE_DEMANDS_ATTENTION is among the window's state as the window
// manager keeps it.
bool X11DemandsAttention(QWidget* window);
// Asks the window manager to add _NET_WM_STATE_DEMANDS_ATTENTION and sets the
// urgency hint (ICCCM WM_HINTS XUrgencyHint). False where there is no X11.
bool X11AskForAttention(QWidget* window);
// Takes the urgency hint back, once the user has come to the window.
void X11ClearUrgency(QWidget* window);
