/*
 * Finds the directory for the request channel that only this user can enter, or says in German why
 * none is fit, so that the start can show it.
 */
#include "runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Empty when the path is fit. lstat judges the name itself, so a link even to a good directory is
// refused; the mask takes in the set-id and sticky bits, so 01700 fails as 0755 does.
std::string WhyNotPrivate(const std::string& path) {
  const std::string directory = "Das Laufzeitverzeichnis " + path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return directory + " fehlt.";
  if (S_ISLNK(info.st_mode)) return directory + " ist ein symbolischer Verweis.";
  if (!S_ISDIR(info.st_mode)) return directory + " ist kein Verzeichnis.";
  if (info.st_uid != ::geteuid()) return directory + " gehört einem anderen Benutzer.";
  if ((info.st_mode & 07777) != 0700) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
    return directory + " hat den Modus " + mode + " statt 0700.";
  }
  return {};
}

// TMPDIR counts only when it is absolute; uid 1000 gives /tmp/nudgel-1000.
std::string FallbackDirectory() {
  const char* tmp = ::getenv("TMPDIR");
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
  std::string problem = WhyNotPrivate(path);
  if (!problem.empty()) return {{}, std::move(problem)};
  return {path, {}};
}
