#pragma once
// The icon every window of the program carries.
#include <QIcon>

// In the sizes X11 window managers are handed when an icon names none
// (16, 32, 64, 128), each the icon theme's PNG where one is installed, else
// the program's own PNG, made from packaging/nudgel.svg when it is built.
// Only PNGs: their reader is Qt's own, so no SVG engine and no image-format
// plugin is loaded before the window maps. The installed SVG is for the
// desktop's menus.
QIcon WindowIcon();
