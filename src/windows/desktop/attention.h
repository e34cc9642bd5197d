#pragma once
// Asking for the user's attention the way the desktop means it: the
// window's task-bar button flashes (urgency, _NET_WM_STATE_DEMANDS_ATTENTION
// on X11), and the keyboard stays with the program the user is in.
#include <QString>

class QWidget;

// Asks for attention for the window, every time it is called, as soon as the
// window manager no longer counts the window as focused, and again until it
// shows the request (bounded): a request the window manager drops is sent
// once more. Nothing is raised or activated; an active window asks nothing.
void RequestAttention(QWidget* window);

// Shows the window without taking the keyboard from the window that has it:
// for a window the user did not just ask for. It asks for attention instead.
// Where no window has the keyboard (right after a login on X11) it takes it;
// on XWayland, where that cannot be known, never.
void ShowWithoutTakingKeyboard(QWidget* window);

// Brings the window forward for a request from outside (a later start of
// the program): raised and activated where the desktop allows it; where it
// does not, the window asks for attention.
void BringWindowForward(QWidget* window);

// For a click on the window's notification: the window goes and comes
// again as a new one, which the desktops that cannot keep it on top give
// the keyboard (Wayland compositors, weston's X window manager). The
// desktop's `activationToken` for the click, where it gave one, goes with it
// for a desktop that wants proof of the user's input: through xdg-activation
// on Wayland, as the startup id of its mapping on X11.
void ShowAnewInFront(QWidget* window, const QString& activationToken);

// The desktop keeps the window above all others, as the window asks: X11
// window managers that know _NET_WM_STATE_ABOVE. Not on Wayland, where a
// window cannot ask for it, nor under weston's X window manager.
bool WindowCanStayOnTop();

// The desktop gives a new window the keyboard whatever the window asks:
// Wayland compositors, weston's X window manager, an X server without a
// window manager (and Qt's offscreen platform, which activates every window
// it shows). X11 window managers that honour "do not focus it" do not.
bool DesktopFocusesNewWindows();
