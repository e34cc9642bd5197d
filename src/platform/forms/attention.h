#pragma once
// Asking for the user's attention the way the desktop means it: the
// window's task-bar button flashes (urgency, _NET_WM_STATE_DEMANDS_ATTENTION
// on X11), and the keyboard stays with the program the user is in.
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
