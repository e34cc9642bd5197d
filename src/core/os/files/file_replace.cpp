#include "file_replace.h"

#include "core/os/process/path_parts.h"
#include "file_error.h"
#include "file_read.h"
#include "file_target.h"
#include "file_write.h"
#include "notices.h"
#include "save_journal.h"
#include "set_aside.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <optional>
#include <random>

namespace {

constexpr std::string_view kNewFileInfix = ".nudgel-";

// Closes the descriptor at the end of the scope.
struct Fd {
  int Value = -1;
  ~Fd() {
    if (Value >= 0) ::close(Value);
  }
};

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

// A new file beside the target, not there before, readable by the user
// alone until it is given the mode it is meant to have.
int CreateBeside(const std::string& target, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + std::string(kNewFileInfix) + std::to_string(random() % 1000000000);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A file made anew gets at most the mode asked for, less the umask.
mode_t NewFileMode(mode_t wanted) {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return wanted & 0666 & ~mask;
}

// Whether the file is still as the caller read it; where not, the save
// stops with the reason.
struct Unchanged {
  const std::optional<FileStamp>* Since = nullptr;
  bool* Changed = nullptr;

  bool Holds(const std::optional<FileStamp>& now, std::string* reason) const {
    return !Since || now == *Since || Fails(reason);
  }
  bool Fails(std::string* reason) const {
    if (Changed) *Changed = true;
    if (reason) *reason = "Die Datei wurde inzwischen von einem anderen Programm geändert";
    return false;
  }
};

// A rename onto a mount point (a bind-mounted file) or across file systems
// cannot replace the file: it is written in place then.
bool RenameCannotReplace(int error) { return error == EBUSY || error == EXDEV; }

// The new file takes the target's place: 0, kChanged, or the rename's
// error (the new file is gone then). Where the stamp was looked at, the two
// trade places in one step, so that the file put aside can be looked at
// once more: another program's save that came after the last look goes
// back in place, and the save reports the change (a merge follows). On a
// file system without the exchange a plain rename remains, and a save that
// comes in the instant between the look and the rename is not seen.
constexpr int kChanged = -1;
int TakePlace(const std::string& name, const std::string& target, bool targetExists, const struct stat& made,
              const Unchanged& unchanged) {
  const auto renamed = [&](int result) {
    const int error = result == 0 ? 0 : errno;
    if (error != 0) ::unlink(name.c_str());
    return error;
  };
  if (!unchanged.Since) return renamed(::rename(name.c_str(), target.c_str()));
  const unsigned flag = targetExists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), flag) != 0) {
    const int error = errno;
    if (error == EINVAL || error == ENOSYS) return renamed(::rename(name.c_str(), target.c_str()));
    ::unlink(name.c_str());
    // Made by another program meanwhile (none was there), or gone (one was).
    return error == EEXIST || error == ENOENT ? kChanged : error;
  }
  if (!targetExists) return 0;
  if (unchanged.Holds(StampOf(name), nullptr)) {
    ::unlink(name.c_str());  // the old file, as last looked at
    return 0;
  }
  // Another program's file: back in its place, ours out of it. Should
  // anything else stand there by then, it is kept under a name that says so.
  struct stat aside {};
  if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0 &&
      ::lstat(name.c_str(), &aside) == 0 && aside.st_dev == made.st_dev && aside.st_ino == made.st_ino)
    ::unlink(name.c_str());
  else
    Notice({TNotice::TKind::EarlierSaveKept, name, target, SetAside(name, ".saved-over").value_or("")});
  return kChanged;
}

// The new bytes into a fresh file, renamed over the target. Nothing when
// the new file could not carry what the old one is (inPlace is then set).
bool ReplaceAtomically(const std::string& target, int old, const struct stat* oldInfo, std::string_view bytes,
                       bool& inPlace, std::string* reason, const Unchanged& unchanged, const TNewFileHook& beforeRename,
                       mode_t newFileMode, std::optional<FileStamp>* written) {
  std::string name;
  Fd fd{CreateBeside(target, name)};
  if (fd.Value < 0) {
    inPlace = oldInfo != nullptr;  // the directory takes no new file: write the old one where it is
    return FailWith(reason, errno);
  }
  const auto discard = [&](int error) {
    ::unlink(name.c_str());
    return FailWith(reason, error);
  };
  if (oldInfo && !CarryOver(old, *oldInfo, fd.Value)) {
    inPlace = true;
    return discard(errno);
  }
  if (!oldInfo && ::fchmod(fd.Value, NewFileMode(newFileMode)) != 0) return discard(errno);
  if (const int error = WriteAll(fd.Value, bytes, 0)) return discard(error);
  if (::fsync(fd.Value) != 0) return discard(errno);
  struct stat made {};
  if (::fstat(fd.Value, &made) != 0) return discard(errno);
  // The one-program lock must hold the new file before the rename makes it the target.
  if (beforeRename) beforeRename(target, fd.Value);
  const int closed = ::close(fd.Value);
  fd.Value = -1;
  if (closed != 0) return discard(errno);
  if (!unchanged.Holds(StampOf(target), reason)) {
    ::unlink(name.c_str());
    return false;
  }
  if (const int error = TakePlace(name, target, oldInfo != nullptr, made, unchanged)) {
    if (error == kChanged) return unchanged.Fails(reason);
    inPlace = oldInfo && RenameCannotReplace(error);
    return FailWith(reason, error);
  }
  SyncDirectory(DirectoryOf(target));
  if (written) *written = FileStamp{made.st_dev, made.st_ino, made.st_size, made.st_mtim, mode_t(made.st_mode & 07777)};
  return true;
}

// The new bytes over the old ones in the same file, under a journal of the
// old ones. The room comes first; whatever fails after, the old bytes and
// size are put back, and where even that fails the journal stays for the
// next start to roll back.
bool WriteInPlace(int fd, const struct stat& info, const std::string& target, std::string_view bytes,
                  std::string* reason, const Unchanged& unchanged, std::optional<FileStamp>* written) {
  const std::optional<std::string> old = ReadWholeFile(fd);
  if (!old) return FailWith(reason, errno);
  if (!unchanged.Holds(StampOf(fd), reason)) return false;  // the old bytes are not the ones read
  const std::optional<std::string> journal = WriteSaveJournal(target, info, *old, bytes, reason);
  if (!journal) return false;
  // The journal's syncs take a while: another program's save meanwhile (in
  // this inode, or a new file in its name) is looked for right before the
  // first byte changes.
  if (!unchanged.Holds(StampOf(fd), reason) || !unchanged.Holds(StampOf(target), reason)) {
    RemoveSaveJournal(*journal);
    return false;
  }
  const auto restore = [&](int error) {
    if (WriteAll(fd, *old, 0) == 0 && ::ftruncate(fd, off_t(old->size())) == 0 && ::fsync(fd) == 0)
      RemoveSaveJournal(*journal);
    return FailWith(reason, error);
  };
  if (bytes.size() > old->size()) {
    // posix_fallocate gives its error back; errno is not set.
    const int reserved = ::posix_fallocate(fd, 0, off_t(bytes.size()));
    // A file system without the call has no way to reserve: the write finds out.
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) return restore(reserved);
  }
  if (const int error = WriteAll(fd, bytes, 0)) return restore(error);
  if (bytes.size() < old->size() && ::ftruncate(fd, off_t(bytes.size())) != 0) return restore(errno);
  if (::fsync(fd) != 0) return restore(errno);
  RemoveSaveJournal(*journal);
  if (written) *written = StampOf(fd);
  return true;
}

// Write permission as the mode bits give it: root may write any file, but
// a file nobody may write stays as it is for root too.
bool MayWrite(const std::string& target, const struct stat& info) {
  if (::access(target.c_str(), W_OK) != 0) return false;
  if ((info.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

// A file made anew goes into no directory of another user's that others
// may write (one put in the place of the user's own, say): its owner could
// take the file.
bool MayMakeFileIn(const std::string& directory, std::string* reason) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0 || info.st_uid == ::geteuid() || info.st_uid == 0) return true;
  if (!OthersMayWrite(directory)) return true;
  return FailWith(reason, "Das Verzeichnis gehört einem anderen Benutzer, der auch die neue Datei nehmen könnte");
}

}  // namespace

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason,
                         const std::optional<FileStamp>* unchangedSince, bool* changed,
                         const TNewFileHook& beforeRename, mode_t newFileMode, std::optional<FileStamp>* written) {
  IgnoreFileSizeSignal();
  const Unchanged unchanged{unchangedSince, changed};
  const std::optional<std::string> target = ResolveFile(path, reason);
  if (!target) return false;
  struct stat info {};
  if (::lstat(target->c_str(), &info) != 0) {
    if (errno != ENOENT) return FailWith(reason, errno);
    if (!MayMakeFileIn(DirectoryOf(*target), reason)) return false;
    bool inPlace = false;
    return unchanged.Holds(std::nullopt, reason) && ReplaceAtomically(*target, -1, nullptr, bytes, inPlace, reason,
                                                                      unchanged, beforeRename, newFileMode, written);
  }
  if (!S_ISREG(info.st_mode)) return FailWith(reason, NotRegularFileReason());
  // A read-only file stays as it is, although its directory would let us replace it.
  if (!MayWrite(*target, info)) return FailWith(reason, errno);
  Fd old{OpenRegularFile(*target, O_RDWR, info, reason)};
  if (old.Value < 0) return false;
  bool inPlace = info.st_nlink > 1;  // a new file would part the names
  if (!unchanged.Holds(StampOf(old.Value), reason)) return false;
  if (!inPlace && ReplaceAtomically(*target, old.Value, &info, bytes, inPlace, reason, unchanged, beforeRename,
                                    newFileMode, written))
    return true;
  return inPlace && WriteInPlace(old.Value, info, *target, bytes, reason, unchanged, written);
}

void RemoveLeftoverSaves(const std::string& path) {
  const std::optional<std::string> target = ResolveFile(path, nullptr);
  if (!target) return;
  const std::string prefix = BaseNameOf(*target) + std::string(kNewFileInfix);
  DIR* dir = ::opendir(DirectoryOf(*target).c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
    if (name.substr(prefix.size()).find_first_not_of("0123456789") != std::string_view::npos) continue;
    struct stat info {};
    if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid())
      ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}
