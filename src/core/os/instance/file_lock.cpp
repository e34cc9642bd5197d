#include "file_lock.h"

#include "core/os/files/file_error.h"
#include "core/os/files/file_target.h"
#include "core/os/process/path_parts.h"
#include "sha256.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool NamesFile(const std::string& path, int fd) {
  struct stat named {
  }, opened{};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 && SameFile(named, opened);
}

int OpenForLock(const std::string& file, int access) {
  // No blocking open of a FIFO, no link swapped in after the path was resolved.
  return ::open(file.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

TFileLockAttempt HeldAt(const struct stat& info) { return {TFileLockState::Held, info.st_dev, info.st_ino, {}}; }
// A file this user may not read, one that is no regular file, or one that
// cannot be made: no program of the user's can use it, its read or write
// says so, and there is nothing to guard.
TFileLockAttempt Unguarded() { return {TFileLockState::Taken, 0, 0, {}}; }
TFileLockAttempt Unlockable(std::string problem) { return {TFileLockState::Unlockable, 0, 0, std::move(problem)}; }

std::string Hex(std::uint64_t value) {
  char digits[16];
  return {digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr};
}
}  // namespace

std::string AbsentLockName(dev_t directoryDevice, ino_t directoryInode, const std::string& fileName) {
  return "nudgel-new-" + Hex(directoryDevice) + '-' + Hex(directoryInode) + '-' + Sha256Hex(fileName).substr(0, 16) +
         ".lock";
}

TFileLock::TFileLock(std::string path) : FPath(std::move(path)) {}

TFileLock::~TFileLock() {
  for (const int fd : FFds) ::close(fd);
  DropAbsent();
}

TFileLockAttempt TFileLock::Take(const TRuntimeDirectory& runtime) {
  if (Held()) return {TFileLockState::Taken, 0, 0, {}};
  // The classic lock-file loop: a file replaced between the open and the
  // lock is locked again under its new inode.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The links followed as the read and the save follow them. A name that
    // is not trusted is read and written by no one: nothing to guard.
    std::string why;
    bool untrusted = false;
    const std::optional<std::string> followed = ResolveFile(FPath, &why, &untrusted);
    if (!followed) return untrusted ? Unguarded() : Unlockable(why);
    const std::string& target = *followed;
    char* resolved = ::realpath(target.c_str(), nullptr);
    std::optional<TFileLockAttempt> result;
    if (resolved) {
      result = TakeExisting(resolved);
      std::free(resolved);
    } else if (errno == ENOENT) {
      result = TakeAbsent(target, runtime);
    } else {
      return Unlockable(SystemReason(errno));
    }
    if (result) return *result;
  }
  return Unlockable("Die Datei wird ständig ersetzt.");
}

std::optional<TFileLockAttempt> TFileLock::TakeExisting(const std::string& file) {
  int fd = OpenForLock(file, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ELOOP) return std::nullopt;
    if (errno == EACCES) return Unguarded();
    return Unlockable(SystemReason(errno));
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return Unguarded();
  }
  int locked = ::flock(fd, LOCK_EX | LOCK_NB);
  if (locked != 0 && errno == EBADF) {
    // NFS takes a flock as a lock of the whole file, which must be open for
    // writing when it is exclusive.
    const int writable = OpenForLock(file, O_RDWR);
    if (writable < 0) {
      ::close(fd);
      return Unlockable("Das Dateisystem sperrt nur Dateien, die dieser Benutzer schreiben darf.");
    }
    ::close(fd);
    fd = writable;
    struct stat reopened {};
    if (::fstat(fd, &reopened) != 0 || !SameFile(reopened, opened)) {
      ::close(fd);
      return std::nullopt;
    }
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  }
  if (locked != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return HeldAt(opened);
    return Unlockable(SystemReason(error));
  }
  if (!NamesFile(file, fd)) {
    ::close(fd);
    return std::nullopt;
  }
  FFds.push_back(fd);
  return TFileLockAttempt{TFileLockState::Taken, opened.st_dev, opened.st_ino, {}};
}

std::optional<TFileLockAttempt> TFileLock::TakeAbsent(const std::string& file, const TRuntimeDirectory& runtime) {
  struct stat dir {};
  if (::stat(DirectoryOf(file).c_str(), &dir) != 0 || ::access(DirectoryOf(file).c_str(), W_OK | X_OK) != 0)
    return Unguarded();
  if (runtime.Path.empty()) return Unlockable(runtime.Problem);
  const std::string name = BaseNameOf(file);
  const std::string lockPath = runtime.Path + '/' + AbsentLockName(dir.st_dev, dir.st_ino, name);
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Unlockable(SystemReason(errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
    ::close(fd);
    return Unlockable("Die Sperrdatei " + lockPath + " gehört nicht diesem Benutzer.");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return HeldAt(opened);
    return Unlockable(SystemReason(error));
  }
  // The holder removes the lock file once its file is there; and a file
  // that came meanwhile has a lock of its own.
  struct stat now {};
  if (!NamesFile(lockPath, fd) || ::stat(file.c_str(), &now) == 0) {
    ::close(fd);
    return std::nullopt;
  }
  FAbsentFd = fd;
  FAbsentPath = lockPath;
  FDirDevice = dir.st_dev;
  FDirInode = dir.st_ino;
  FName = name;
  return TFileLockAttempt{TFileLockState::Taken, opened.st_dev, opened.st_ino, {}};
}

void TFileLock::DropAbsent() {
  if (FAbsentFd < 0) return;
  // Removed while still held: a later start re-checks the name after its lock.
  ::unlink(FAbsentPath.c_str());
  ::close(FAbsentFd);
  FAbsentFd = -1;
}

bool TFileLock::Covers(const std::string& target) const {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0)
    return std::any_of(FFds.begin(), FFds.end(), [&](int fd) {
      struct stat held {};
      return ::fstat(fd, &held) == 0 && SameFile(held, info);
    });
  struct stat dir {};
  return errno == ENOENT && FAbsentFd >= 0 && ::stat(DirectoryOf(target).c_str(), &dir) == 0 &&
         dir.st_dev == FDirDevice && dir.st_ino == FDirInode && BaseNameOf(target) == FName;
}

void TFileLock::Follow(const std::string& target, int newFileFd) {
  // What an earlier save left: inodes the name no longer names. The one it
  // names now stays locked until the rename is done.
  std::erase_if(FFds, [&](int fd) {
    if (NamesFile(target, fd)) return false;
    ::close(fd);
    return true;
  });
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) DropAbsent();
  const int kept = ::fcntl(newFileFd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) return;
  if (::flock(kept, LOCK_EX | LOCK_NB) != 0) {
    ::close(kept);
    return;
  }
  FFds.push_back(kept);
}
