#include "file_stamp.h"

#include "native_path.h"

#include <sys/stat.h>

std::optional<FileStamp> StampOf(const QString& path) {
  struct stat info {};
  if (::stat(NativePath(path).c_str(), &info) != 0) return std::nullopt;
  return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}
