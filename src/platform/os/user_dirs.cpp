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

QString DataHomeDirectory() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return PathFromNative(data);
  QString home = HomeDirectory();
  if (home.endsWith('/')) home.chop(1);
  return home + QStringLiteral("/.local/share");
}
