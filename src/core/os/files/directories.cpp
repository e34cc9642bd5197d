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
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), mode);
    if (slash == std::string::npos) return;
  }
}

bool MakePrivateDirectory(const std::string& path, std::string* reason) {
  std::string directory = path;
  while (directory.size() > 1 && directory.ends_with('/')) directory.pop_back();
  MakeDirectories(directory.substr(0, directory.rfind('/')));
  ::mkdir(directory.c_str(), 0700);
  struct stat info {};
  // Not made (a parent that takes no name): the first write names the path, as any failed write does.
  if (::lstat(directory.c_str(), &info) != 0) return true;
  const bool own = info.st_uid == ::geteuid();
  // Root's, with no right for anyone else, is trusted as the system is.
  const bool roots = info.st_uid == 0 && (info.st_mode & 022) == 0;
  if (!S_ISDIR(info.st_mode) || (!own && !roots))
    return FailWith(reason, "Das Verzeichnis " + directory +
                                " gehört einem anderen Benutzer oder ist keines; Nudgel legt dort keine INI-Datei an "
                                "und liest keine");
  // Only others' rights go: one the user took from themselves stays taken.
  if (!own || (info.st_mode & 077) == 0) return true;
  return ::chmod(directory.c_str(), info.st_mode & 0700) == 0 || FailWith(reason, errno);
}
