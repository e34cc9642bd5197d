#include "user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return "/";
}

namespace {
// An XDG base directory: the variable when it is an absolute path, else the default under the home directory.
std::string BaseDirectory(const char* variable, const char* underHome) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  std::string home = HomeDirectory();
  if (home.ends_with('/')) home.pop_back();
  return home + underHome;
}
}  // namespace

std::string DataHomeDirectory() { return BaseDirectory("XDG_DATA_HOME", "/.local/share"); }

std::string StateHomeDirectory() { return BaseDirectory("XDG_STATE_HOME", "/.local/state"); }
