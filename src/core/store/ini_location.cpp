#include "ini_location.h"

#include "core/os/files/directories.h"
#include "core/os/files/file_read.h"
#include "core/os/files/file_replace.h"
#include "core/os/files/user_dirs.h"

#include <optional>
#include <string>
#include <string_view>

namespace {
constexpr std::string_view kIniExtension = ".Ini";
// /usr/local lies below /usr.
constexpr std::string_view kSystemPrefixes[] = {"/usr", "/opt", "/bin", "/sbin"};

// The first start of a user: the shipped tasks are taken over as they are.
// The copy comes into being in one piece, so that a failed copy leaves no
// half file.
void CopyWhenMissing(const std::vector<std::string>& from, const std::string& to) {
  if (PathExists(to)) return;
  // None, unreadable, or no regular file (a FIFO, a device): the next one,
  // else the default file is written, and nothing waits or reads without end.
  for (const std::string& shipped : from) {
    if (const std::optional<std::string> bytes = ReadWholeFile(shipped)) {
      ReplaceFileContents(to, *bytes);
      return;
    }
  }
}
}  // namespace

bool IsSystemDirectory(const std::string& directory) {
  for (const std::string_view prefix : kSystemPrefixes) {
    if (directory.starts_with(prefix) && (directory.size() == prefix.size() || directory[prefix.size()] == '/'))
      return true;
  }
  return false;
}

std::string LocateIniFile(const std::string& exeDir, const std::string& name, const std::string& userDir,
                          const std::vector<std::string>& configDirs, std::string* problem) {
  const std::string file = name + std::string(kIniExtension);
  const std::string beside = exeDir + file;
  if (!IsSystemDirectory(exeDir) && DirectoryWritable(exeDir)) return beside;
  const std::string own = (userDir.ends_with('/') ? userDir : userDir + '/') + file;
  // Should the directory not come into being, the first write reports
  // this path, as any failed write does; one that is not the user's alone
  // gets nothing (problem says why).
  std::string reason;
  if (!MakePrivateDirectory(userDir, &reason)) {
    if (problem) *problem = reason + '.';
    return own;
  }
  std::vector<std::string> shipped;
  for (const std::string& directory : configDirs) shipped.push_back(directory + "/nudgel/" + file);
  shipped.push_back(beside);
  CopyWhenMissing(shipped, own);
  return own;
}

std::string UserIniDirectory() { return DataHomeDirectory() + "/nudgel/"; }
