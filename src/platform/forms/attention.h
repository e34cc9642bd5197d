#pragma once
// Asking for the user's attention the way the desktop means it: the
// window's task-bar button flashes (urgency, _NET_WM_STATE_DEMANDS_ATTENTION
// on X11), and the keyboard stays with the program the user is in.
class QWidget;

// Asks for attention for the window a moment from now, if it is still shown
// and not active then: some window managers (openbox) ignore a request
// while they still count the window as focused.
void RequestAttention(QWidget* window);

// Brings the window forward for a request from outside (a later start of
// the program): raised and activated where the desktop allows it; where it
// does not, the window asks for attention.
void BringWindowForward(QWidget* window);
