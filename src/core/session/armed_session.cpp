/*
 * Carries a session's locale, time zone and display to a check that the service manager's timer
 * starts. ArmedSessionEnvironment builds the NAME=VALUE list for the timer, with the display under
 * NUDGEL_ARMED_ names and a retry count. At the check's start, TakeArmedSession records that count
 * and whether the timer started the check, removes the program's names, and sets the display only
 * where the process has none and the display's socket still exists. StartedByTimer and ArmedRetry
 * read what TakeArmedSession stored, so they need it called first.
 */
#include "armed_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {
constexpr const char* kLocale[] = {"LANG",    "LANGUAGE",   "LC_ALL",       "LC_CTYPE",       "LC_NUMERIC",
                                   "LC_TIME", "LC_COLLATE", "LC_MONETARY",  "LC_MESSAGES",    "LC_PAPER",
                                   "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};
constexpr const char* kDisplay[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"};
constexpr std::string_view kArmedPrefix = "NUDGEL_ARMED_";
constexpr const char* kRetry = "NUDGEL_ARMED_RETRY";

std::string Value(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Defaults to false and 0, as for a start without NUDGEL_ARMED_RETRY.
struct Started {
  bool ByTimer = false;
  int Retry = 0;
};
Started& ThisStart() {
  static Started started;
  return started;
}

bool IsSocket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Whether the display a name gives is still there: a local X display's
// socket, a Wayland compositor's in the runtime directory. Any other name
// (an X display over the network) is taken as it is.
bool DisplayThere(const std::string& display, const std::string& wayland) {
  if (!wayland.empty()) {
    const std::string path = wayland.front() == '/' ? wayland : Value("XDG_RUNTIME_DIR") + "/" + wayland;
    if (IsSocket(path)) return true;
  }
  if (display.empty()) return false;
  if (display.front() != ':') return true;
  // ":1.0" gives "1"; where there is no dot, find returns npos, and npos - 1 takes the rest of the
  // name.
  const std::string number = display.substr(1, display.find('.') - 1);
  return IsSocket("/tmp/.X11-unix/X" + number);
}
}  // namespace

std::vector<std::string> ArmedSessionEnvironment(int retry) {
  std::vector<std::string> environment;
  for (const char* name : kLocale) environment.push_back(std::string(name) + "=" + Value(name));
  if (std::getenv("TZ")) environment.push_back("TZ=" + Value("TZ"));
  for (const char* name : kDisplay)
    if (const std::string value = Value(name); !value.empty())
      environment.push_back(std::string(kArmedPrefix) + name + "=" + value);
  environment.push_back(std::string(kRetry) + "=" + std::to_string(retry));
  return environment;
}

void TakeArmedSession() {
  // The retry variable's presence alone marks a start by the timer. atoi reads a missing or bad
  // number as 0, and max keeps a negative one at 0.
  ThisStart().ByTimer = std::getenv(kRetry) != nullptr;
  ThisStart().Retry = std::max(0, std::atoi(Value(kRetry).c_str()));
  std::string armed[std::size(kDisplay)];
  for (std::size_t i = 0; i < std::size(kDisplay); ++i) {
    const std::string name = std::string(kArmedPrefix) + kDisplay[i];
    armed[i] = Value(name.c_str());
    ::unsetenv(name.c_str());
  }
  ::unsetenv(kRetry);
  const bool own = !Value("DISPLAY").empty() || !Value("WAYLAND_DISPLAY").empty();
  // armed[0] and armed[1] are DISPLAY and WAYLAND_DISPLAY, in kDisplay's order.
  if (!own && DisplayThere(armed[0], armed[1]))
    for (std::size_t i = 0; i < std::size(kDisplay); ++i)
      if (!armed[i].empty()) ::setenv(kDisplay[i], armed[i].c_str(), 1);
}

bool StartedByTimer() { return ThisStart().ByTimer; }
int ArmedRetry() { return ThisStart().Retry; }
