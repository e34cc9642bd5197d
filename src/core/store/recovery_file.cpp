/*
 * Lists where a failed save's changes may wait: beside the resolved file first, then the state
 * directory. Removal happens only where the place holds the user's own regular file.
 */
#include "recovery_file.h"

#include "core/os/files/file_target.h"
#include "core/os/files/set_aside.h"
#include "core/os/files/user_dirs.h"
#include "core/os/process/path_parts.h"
#include "core/text/fnv1a.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {
std::string Hex(std::uint64_t value) {
  char text[17];
  // Sixteen hex digits and the terminator fill the 17 bytes.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}
}  // namespace

std::vector<std::string> RecoveryFilePaths(const std::string& path) {
  // Links are followed, so both names come from the real file. A path that does not resolve is
  // used as given.
  const std::string target = ResolveFile(path, nullptr).value_or(path);
  std::vector<std::string> places;
  if (!OthersMayWrite(DirectoryOf(target))) places.push_back(target + ".recovery");
  // The path's hash: one name per file in the state directory.
  places.push_back(StateHomeDirectory() + "/nudgel/recovery-" + Hex(Fnv1a(target)) + ".Ini");
  return places;
}

bool OwnRecoveryFile(const std::string& place) { return OwnFileOrSetAside(place, TNotice::TKind::ForeignRecoveryFile); }

void RemoveRecoveryFile(const std::string& place) {
  if (OwnRegularFile(place)) ::unlink(place.c_str());
}
