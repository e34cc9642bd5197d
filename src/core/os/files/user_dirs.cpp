#include "user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>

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

std::vector<std::string> ConfigDirectories() {
  std::vector<std::string> directories;
  const char* value = std::getenv("XDG_CONFIG_DIRS");
  std::string_view rest = value ? value : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    std::string entry(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    while (entry.size() > 1 && entry.ends_with('/')) entry.pop_back();
    if (entry.starts_with('/')) directories.push_back(std::move(entry));  // a relative one is ignored, as the rules say
  }
  if (directories.empty()) directories.emplace_back("/etc/xdg");
  return directories;
}
