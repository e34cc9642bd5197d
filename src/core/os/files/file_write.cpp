/*
 * Writes whole buffers through short writes and interruptions, and syncs a directory's names to
 * disk.
 */
#include "file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int WriteAll(int fd, std::string_view bytes, std::optional<off_t> at) {
  while (!bytes.empty()) {
    const ssize_t done = at ? ::pwrite(fd, bytes.data(), bytes.size(), *at) : ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    // A write that takes no bytes would loop forever, so it fails as EIO.
    if (done == 0) return EIO;
    bytes.remove_prefix(std::size_t(done));
    if (at) *at += done;
  }
  return 0;
}

bool SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  // errno is restored so that close cannot hide fsync's error.
  errno = error;
  return synced;
}
