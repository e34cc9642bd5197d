#include "set_aside.h"

#include "notices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
// A rename that fails where the new name is taken. File systems without
// RENAME_NOREPLACE get a look first: the new name is one of the user's own
// directory or the state directory, where no one else puts names.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}
}  // namespace

std::optional<std::string> SetAside(const std::string& path, std::string_view suffix) {
  for (int n = 1; n < 100; ++n) {
    std::string name = path + std::string(suffix);
    if (n > 1) name += '-' + std::to_string(n);
    if (RenameWithoutReplacing(path, name)) return name;
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

bool OwnRegularFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == ::geteuid(); }

bool OwnRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && OwnRegularFile(info);
}

bool OwnFileOrSetAside(const std::string& path, TNotice::TKind notOwn) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  if (OwnRegularFile(info)) return true;
  Notice({notOwn, path, {}, SetAside(path, ".not-own").value_or("")});
  return false;
}
