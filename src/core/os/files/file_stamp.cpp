/*
 * Builds a FileStamp from what stat reports for a path or fstat reports for an open descriptor; a
 * failed call gives none.
 */
#include "file_stamp.h"

#include <sys/stat.h>

namespace {
FileStamp StampOf(const struct stat& info) {
  // The 07777 mask keeps only the permission bits.
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, mode_t(info.st_mode & 07777)};
}
}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampOf(info);
}

std::optional<FileStamp> StampOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return StampOf(info);
}
