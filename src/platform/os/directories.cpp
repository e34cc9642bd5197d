/*
 * Checks and creates directories with the system's calls, on paths already in the system's bytes;
 * MakePrivateDirectory builds on MakeDirectories and reports through FailWith.
 */
#include "directories.h"

#include "file_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryWritable(const std::string& directory) { return ::access(directory.c_str(), W_OK | X_OK) == 0; }

void MakeDirectories(const std::string& path, mode_t mode) {
  // Each prefix up to a slash is made in turn, skipping a leading slash; "a/b/c" makes "a", "a/b",
  // then "a/b/c" once slash is npos. Failed mkdir calls, such as for existing directories, are
  // ignored.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), mode);
    if (slash == std::string::npos) return;
  }
}

bool MakePrivateDirectory(const std::string& path, std::string* reason) {
  std::string directory = path;
  while (directory.size() > 1 && directory.ends_with('/')) directory.pop_back();
  // The parents get the default mode; the last part gets 0700, and its mkdir result is ignored
  // because lstat below decides.
  MakeDirectories(directory.substr(0, directory.rfind('/')));
  ::mkdir(directory.c_str(), 0700);
  struct stat info {};
  // lstat, not stat, so a symbolic link in the last place fails the S_ISDIR check.
  if (::lstat(directory.c_str(), &info) != 0) return FailWith(reason, errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return FailWith(reason, "Das Verzeichnis " + directory +
                                " gehört einem anderen Benutzer oder ist keines; Nudgel legt dort keine INI-Datei an "
                                "und liest keine");
  // Group and other bits are cleared only when any is set; true when none were set or chmod
  // succeeded.
  return (info.st_mode & 077) == 0 || ::chmod(directory.c_str(), 0700) == 0 || FailWith(reason, errno);
}
