/*
 * Finds the directory for the lock and request socket and accepts it only when it is private. It
 * takes $XDG_RUNTIME_DIR when that is absolute; otherwise it uses a per-user directory under
 * $TMPDIR or /tmp, created when needed. The result holds either the path or a German message that
 * says why the directory was refused.
 */
#include "runtime_dir.h"

#include "native_path.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
QString WhyNotPrivate(const std::string& path) {
  const QString name = PathFromNative(path);
  struct stat info {};
  // lstat is used so that a link is reported rather than followed; the checks run in this order
  // and return the first reason found.
  if (::lstat(path.c_str(), &info) != 0) return QStringLiteral("Das Laufzeitverzeichnis %1 fehlt.").arg(name);
  if (S_ISLNK(info.st_mode))
    return QStringLiteral("Das Laufzeitverzeichnis %1 ist ein symbolischer Verweis.").arg(name);
  if (!S_ISDIR(info.st_mode)) return QStringLiteral("Das Laufzeitverzeichnis %1 ist kein Verzeichnis.").arg(name);
  if (info.st_uid != ::geteuid())
    return QStringLiteral("Das Laufzeitverzeichnis %1 gehört einem anderen Benutzer.").arg(name);
  // Only the exact mode 0700 passes; for example, mode 0755 is reported as "0755", padded to four
  // octal digits.
  if ((info.st_mode & 07777) != 0700)
    return QStringLiteral("Das Laufzeitverzeichnis %1 hat den Modus %2 statt 0700.")
        .arg(name)
        .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
  return {};
}

std::string FallbackDirectory() {
  const char* tmp = ::getenv("TMPDIR");
  // A relative TMPDIR is ignored; for example, effective uid 1000 gives /tmp/nudgel-1000.
  const std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  return base + "/nudgel-" + std::to_string(::geteuid());
}
}  // namespace

TRuntimeDirectory PrivateRuntimeDirectory() {
  const char* runtime = ::getenv("XDG_RUNTIME_DIR");
  std::string path;
  if (runtime && runtime[0] == '/') {
    path = runtime;
  } else {
    path = FallbackDirectory();
    ::mkdir(path.c_str(), 0700);  // one that is there already is checked below like a new one
  }
  // A directory named by XDG_RUNTIME_DIR must pass these checks too. On failure the path is left
  // empty, and callers treat an empty path as having no runtime directory.
  QString problem = WhyNotPrivate(path);
  if (!problem.isEmpty()) return {{}, std::move(problem)};
  return {path, {}};
}
