#pragma once
// The attention request of a window on Wayland itself, through the
// compositor's xdg-activation: a token asked for without any input of the
// user cannot activate the window, and mutter and KWin answer its use by
// marking the window as demanding attention (the task bar flashes) while the
// keyboard stays where it is. Qt's QWindow::alert does the same from Qt 6.6
// on; Debian 12's Qt 6.4 does nothing there.
class QByteArray;
class QWindow;

// False where the window is not on Wayland or the compositor has no
// xdg-activation (weston).
bool WaylandAskForAttention(QWindow* window);

// Activates the window with a token the desktop gave for an input of the
// user (a click on the program's notification): the window takes the
// keyboard. False where the window is not on Wayland or the compositor has
// no xdg-activation.
bool WaylandActivate(QWindow* window, const QByteArray& token);
