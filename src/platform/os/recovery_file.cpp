/*
 * Chooses where a recovery copy of an INI file may lie and guards its use. The place beside the
 * resolved file is used only when others may not write that directory, and a hashed name in the
 * user's state directory is always offered. Only a regular file owned by this user counts as a
 * recovery file; anything else found there is reported and set aside, and removal leaves it alone.
 */
#include "recovery_file.h"

#include "file_target.h"
#include "notices.h"
#include "path_parts.h"
#include "set_aside.h"
#include "user_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {
std::string Hex(std::uint64_t value) {
  char text[17];
  // Sixteen zero-padded hex digits plus the terminator fill text exactly.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// FNV-1a of the path: one name per file in the state directory.
std::uint64_t PathHash(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

bool OwnRegularFile(const std::string& place, bool& exists) {
  struct stat info {};
  // lstat is used, so a symbolic link at the place counts as existing but never as a regular file.
  exists = ::lstat(place.c_str(), &info) == 0;
  return exists && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}
}  // namespace

std::vector<std::string> RecoveryFilePaths(const std::string& path) {
  // Hashing the resolved path gives every link to the same file one state-directory name; when
  // resolving yields nothing, the given path is used as it stands.
  const std::string target = ResolveFile(path, nullptr).value_or(path);
  std::vector<std::string> places;
  // When allowed, the place beside the file comes first in the list, ahead of the state-directory
  // name.
  if (!OthersMayWrite(DirectoryOf(target))) places.push_back(target + ".recovery");
  places.push_back(StateHomeDirectory() + "/nudgel/recovery-" + Hex(PathHash(target)) + ".Ini");
  return places;
}

bool OwnRecoveryFile(const std::string& place) {
  bool exists = false;
  if (OwnRegularFile(place, exists)) return true;
  if (!exists) return false;
  // Whatever stands at the place is not this user's regular file, so it is reported together with
  // the name it was moved to (empty when setting it aside gave none) and is not used.
  Notice({TNotice::TKind::ForeignRecoveryFile, place, {}, SetAside(place, ".not-own").value_or("")});
  return false;
}

void RemoveRecoveryFile(const std::string& place) {
  bool exists = false;
  if (OwnRegularFile(place, exists)) ::unlink(place.c_str());
}
