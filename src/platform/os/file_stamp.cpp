/*
 * Describes a file by the device, inode, size and modification time that stat reports, from a path
 * or an open descriptor; nothing when the stat call fails.
 */
#include "file_stamp.h"

#include "native_path.h"

#include <sys/stat.h>

namespace {
FileStamp StampOf(const struct stat& info) { return {info.st_dev, info.st_ino, info.st_size, info.st_mtim}; }
}  // namespace

// The path goes through NativePath into the system's bytes first.
std::optional<FileStamp> StampOf(const QString& path) { return StampOf(NativePath(path)); }

std::optional<FileStamp> StampOf(const std::string& nativePath) {
  struct stat info {};
  if (::stat(nativePath.c_str(), &info) != 0) return std::nullopt;
  return StampOf(info);
}

std::optional<FileStamp> StampOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return StampOf(info);
}
