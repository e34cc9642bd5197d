/*
 * Reads a file whole, sizing the buffer from fstat. The path form resolves and opens a regular
 * file, then turns EFBIG or errno into a reason.
 */
#include "file_read.h"

#include "file_error.h"
#include "file_target.h"
#include "read_limit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

std::optional<std::string> ReadWholeFile(int fd) {
  struct stat info {};
  // An fstat failure counts as empty: the buffer starts at one byte and grows.
  if (::fstat(fd, &info) != 0) info.st_size = 0;
  const std::uint64_t limit = ReadLimit();
  if (std::uint64_t(std::max<off_t>(info.st_size, 0)) > limit) {
    errno = EFBIG;
    return std::nullopt;
  }
  // The extra byte lets a zero read end the loop without a resize. A 100-byte file gets 101 bytes,
  // pread fills 100, and the next returns 0.
  std::string bytes(std::size_t(std::max<off_t>(info.st_size, 0)) + 1, '\0');
  std::size_t filled = 0;
  for (ssize_t got; (got = ::pread(fd, bytes.data() + filled, bytes.size() - filled, off_t(filled))) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    filled += std::size_t(got);
    if (filled > limit) {  // grown past it meanwhile
      errno = EFBIG;
      return std::nullopt;
    }
    // Growth stops at limit + 1, so one more byte trips the check above.
    if (filled == bytes.size()) bytes.resize(std::size_t(std::min<std::uint64_t>(bytes.size() * 2, limit + 1)));
  }
  bytes.resize(filled);
  return bytes;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* reason) {
  const std::optional<std::string> target = ResolveFile(path, reason);
  if (!target) return std::nullopt;
  struct stat info {};
  const int fd = OpenRegularFile(*target, O_RDONLY, info, reason);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes = ReadWholeFile(fd);
  // errno is taken before close, which may change it.
  if (!bytes && errno == EFBIG)
    FailWith(reason, SystemReason(EFBIG) + " (" + std::to_string(info.st_size) + " > " + std::to_string(ReadLimit()) +
                         " Bytes)");
  else if (!bytes)
    FailWith(reason, errno);
  ::close(fd);
  return bytes;
}
