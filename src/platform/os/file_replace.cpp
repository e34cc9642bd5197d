#include "file_replace.h"

#include "file_read.h"
#include "lock_replacement.h"  // hook of the one-program lock

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace {

// Closes the descriptor at the end of the scope.
struct Fd {
  int Value = -1;
  ~Fd() {
    if (Value >= 0) ::close(Value);
  }
};

bool WriteAll(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t done = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(std::size_t(done));
    at += done;
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once every symbolic link is followed; the last
// link of a chain may point to a file that does not exist yet.
std::optional<std::string> FinalTarget(std::string path) {
  for (int links = 0; links < 40; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? std::optional(path) : std::nullopt;
    if (!S_ISLNK(info.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    target.resize(std::size_t(length));
    path = target.starts_with('/') ? target : DirectoryOf(path) + '/' + target;
  }
  return std::nullopt;  // a loop of links
}

// Every extended attribute (ACLs are among them: system.posix_acl_access).
// Empty when the file system keeps none.
std::optional<std::map<std::string, std::string>> Attributes(int fd) {
  std::map<std::string, std::string> attributes;
  ssize_t size = ::flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? std::optional(attributes) : std::nullopt;
  std::string names(std::size_t(size), '\0');
  size = ::flistxattr(fd, names.data(), names.size());
  if (size < 0) return std::nullopt;
  names.resize(std::size_t(size));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    ssize_t length = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (length < 0) return std::nullopt;
    std::string value(std::size_t(length), '\0');
    length = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (length < 0) return std::nullopt;
    value.resize(std::size_t(length));
    attributes.emplace(name, std::move(value));
  }
  return attributes;
}

// Gives the new file the old one's owner, group, attributes and mode.
// False when something cannot be given: the new file would be less.
bool CarryOver(int from, const struct stat& old, int to) {
  struct stat now {};
  if (::fstat(to, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(to, old.st_uid, old.st_gid) != 0) return false;
  const auto wanted = Attributes(from);
  const auto inherited = Attributes(to);  // a directory's default ACL, say
  if (!wanted || !inherited) return false;
  for (const auto& [name, value] : *inherited)
    if (!wanted->contains(name) && ::fremovexattr(to, name.c_str()) != 0) return false;
  for (const auto& [name, value] : *wanted) {
    const auto had = inherited->find(name);
    if (had != inherited->end() && had->second == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return ::fchmod(to, old.st_mode & 07777) == 0;
}

// A new file beside the target, not there before.
int CreateBeside(const std::string& target, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + ".nudgel-" + std::to_string(random() % 1000000000);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncDirectory(const std::string& path) {
  Fd dir{::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.Value >= 0) ::fsync(dir.Value);
}

// The new bytes into a fresh file, renamed over the target. Nothing when
// the new file could not carry what the old one is (inPlace is then set).
bool ReplaceAtomically(const std::string& target, int old, const struct stat* oldInfo, std::string_view bytes,
                       bool& inPlace) {
  std::string name;
  Fd fd{CreateBeside(target, name)};
  if (fd.Value < 0) {
    inPlace = oldInfo != nullptr;  // the directory takes no new file: write the old one where it is
    return false;
  }
  const auto discard = [&] {
    ::unlink(name.c_str());
    return false;
  };
  if (oldInfo && !CarryOver(old, *oldInfo, fd.Value)) {
    inPlace = true;
    return discard();
  }
  if (!WriteAll(fd.Value, bytes, 0) || ::fsync(fd.Value) != 0) return discard();
  // Hook of the one-program lock: it must hold the new file before the rename makes it the target.
  LockReplacement(target, fd.Value);
  if (::close(fd.Value) != 0) {
    fd.Value = -1;
    return discard();
  }
  fd.Value = -1;
  if (::rename(name.c_str(), target.c_str()) != 0) return discard();
  SyncDirectory(target);
  return true;
}

// The new bytes over the old ones in the same file. The room comes first;
// whatever fails after, the old bytes and size are put back.
bool WriteInPlace(int fd, std::string_view bytes) {
  const std::optional<std::string> old = ReadWholeFile(fd);
  if (!old) return false;
  const auto restore = [&] {
    WriteAll(fd, *old, 0);
    if (::ftruncate(fd, off_t(old->size())) == 0) ::fsync(fd);
    return false;
  };
  if (bytes.size() > old->size()) {
    const int reserved = ::posix_fallocate(fd, 0, off_t(bytes.size()));
    // A file system without the call has no way to reserve: the write finds out.
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
      if (::ftruncate(fd, off_t(old->size())) == 0) ::fsync(fd);  // some of it may have been taken
      return false;
    }
  }
  if (!WriteAll(fd, bytes, 0) || ::fsync(fd) != 0) return restore();
  if (bytes.size() < old->size() && (::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0)) return restore();
  return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::optional<std::string> target = FinalTarget(path);
  if (!target) return false;
  struct stat info {};
  if (::stat(target->c_str(), &info) != 0) {
    if (errno != ENOENT) return false;
    bool inPlace = false;
    return ReplaceAtomically(*target, -1, nullptr, bytes, inPlace);
  }
  if (!S_ISREG(info.st_mode)) return false;
  // A read-only file stays as it is, although its directory would let us replace it.
  if (::access(target->c_str(), W_OK) != 0) return false;
  Fd old{::open(target->c_str(), O_RDWR | O_CLOEXEC)};
  if (old.Value < 0) return false;
  bool inPlace = info.st_nlink > 1;  // a new file would part the names
  if (!inPlace && ReplaceAtomically(*target, old.Value, &info, bytes, inPlace)) return true;
  return inPlace && WriteInPlace(old.Value, bytes);
}
