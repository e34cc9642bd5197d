/*
 * Tells whether Qt has a display or a platform to use: a non-empty QT_QPA_PLATFORM, DISPLAY or
 * WAYLAND_DISPLAY, or a -platform or --platform argument.
 */
#include "display_named.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

bool AnyDisplayNamed(int argc, char** argv) {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
  return false;
}
