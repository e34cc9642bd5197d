#include "user_dirs.h"

#include "native_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

QString HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return PathFromNative(home);
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return PathFromNative(user->pw_dir);
  return QStringLiteral("/");
}

namespace {
// An XDG base directory: the variable when it is an absolute path, else the default under the home directory.
QString BaseDirectory(const char* variable, const QString& underHome) {
  if (const char* value = std::getenv(variable); value && *value == '/') return PathFromNative(value);
  QString home = HomeDirectory();
  if (home.endsWith('/')) home.chop(1);
  return home + underHome;
}
}  // namespace

QString DataHomeDirectory() { return BaseDirectory("XDG_DATA_HOME", QStringLiteral("/.local/share")); }

QString StateHomeDirectory() { return BaseDirectory("XDG_STATE_HOME", QStringLiteral("/.local/state")); }
