#include "directories.h"

#include "native_path.h"

#include <sys/stat.h>
#include <unistd.h>

bool PathExists(const QString& path) {
  struct stat info {};
  return ::stat(NativePath(path).c_str(), &info) == 0;
}

bool DirectoryWritable(const QString& directory) { return ::access(NativePath(directory).c_str(), W_OK | X_OK) == 0; }

void MakeDirectories(const QString& directory, mode_t mode) {
  const std::string path = NativePath(directory);
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), mode);
    if (slash == std::string::npos) return;
  }
}
