#include "ini_location.h"

#include "core/os/files/directories.h"
#include "core/os/files/file_read.h"
#include "core/os/files/file_replace.h"
#include "core/os/files/user_dirs.h"

#include <optional>
#include <string>

namespace {
constexpr std::string_view kIniExtension = ".Ini";

// The first start of a user: the file beside the executable (an
// administrator's shipped tasks) is taken over as it is. The copy comes
// into being in one piece, so that a failed copy leaves no half file.
void CopyWhenMissing(const std::string& from, const std::string& to) {
  if (PathExists(to)) return;
  // None, unreadable, or no regular file (a FIFO, a device): the default
  // file is written instead, and nothing waits or reads without end.
  if (const std::optional<std::string> bytes = ReadWholeFile(from)) ReplaceFileContents(to, *bytes);
}
}  // namespace

std::string LocateIniFile(const std::string& exeDir, const std::string& name, const std::string& userDir) {
  const std::string beside = exeDir + name + std::string(kIniExtension);
  if (DirectoryWritable(exeDir)) return beside;
  const std::string own = (userDir.ends_with('/') ? userDir : userDir + '/') + name + std::string(kIniExtension);
  // Should the directory not come into being, the first write reports
  // this path, as any failed write does.
  MakeDirectories(userDir);
  CopyWhenMissing(beside, own);
  return own;
}

std::string UserIniDirectory() { return DataHomeDirectory() + "/nudgel/"; }
