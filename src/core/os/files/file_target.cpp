/*
 * Follows a path's symbolic links, refusing at each step a name owned by neither the user nor root
 * in a directory others may write. It then opens the resolved name without following a link or
 * blocking, and keeps the descriptor only for a regular file.
 */
#include "file_target.h"

#include "core/os/process/path_parts.h"
#include "file_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {
bool TrustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }
}  // namespace

std::optional<std::string> ResolveFile(const std::string& path, std::string* reason, bool* untrusted) {
  std::string at = path;
  // A chain of 40 links, or a loop, ends in ELOOP.
  for (int links = 0; links < 40; ++links) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) {
      // A missing name ends the walk there, so a dangling last link gives the path it points to.
      if (errno == ENOENT) return at;
      FailWith(reason, errno);
      return std::nullopt;
    }
    const bool link = S_ISLNK(info.st_mode);
    if (!TrustedOwner(info.st_uid) && OthersMayWrite(DirectoryOf(at))) {
      FailWith(reason, link ? ForeignLinkReason() : ForeignFileReason());
      if (untrusted) *untrusted = true;
      return std::nullopt;
    }
    if (!link) return at;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
    if (length < 0) {
      FailWith(reason, errno);
      return std::nullopt;
    }
    target.resize(std::size_t(length));
    // A relative target counts from the link's own directory: link /a/b pointing to c gives /a/c.
    at = target.starts_with('/') ? target : DirectoryOf(at) + '/' + target;
  }
  FailWith(reason, ELOOP);
  return std::nullopt;
}

int OpenRegularFile(const std::string& target, int flags, struct stat& info, std::string* reason) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer.
  const int fd = ::open(target.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // A directory opened for writing, a FIFO without a reader.
    if (error == EISDIR || error == ENXIO) return FailWith(reason, NotRegularFileReason()), -1;
    return FailWith(reason, error), -1;
  }
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return FailWith(reason, error), -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return FailWith(reason, NotRegularFileReason()), -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
