#include "ini_location.h"

#include "platform/os/file_read.h"
#include "platform/os/file_replace.h"
#include "platform/os/native_path.h"
#include "platform/os/user_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {
const QString kIniExtension = QStringLiteral(".Ini");

// The first start of a user: the file beside the executable (an
// administrator's shipped tasks) is taken over as it is. The copy comes
// into being in one piece, so that a failed copy leaves no half file.
void CopyWhenMissing(const QString& from, const QString& to) {
  struct stat info {};
  if (::stat(NativePath(to).c_str(), &info) == 0) return;
  // None, or unreadable: the default file is written instead.
  if (const std::optional<std::string> bytes = ReadWholeFile(NativePath(from)))
    ReplaceFileContents(NativePath(to), *bytes);
}

// The directory and its parents, as far as they can be made.
void MakePath(const std::string& directory) {
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    ::mkdir(directory.substr(0, slash).c_str(), 0777);
    if (slash == std::string::npos) return;
  }
}
}  // namespace

bool DirectoryWritable(const QString& directory) { return ::access(NativePath(directory).c_str(), W_OK | X_OK) == 0; }

QString LocateIniFile(const QString& exeDir, const QString& name, const QString& userDir) {
  const QString beside = exeDir + name + kIniExtension;
  if (DirectoryWritable(exeDir)) return beside;
  const QString own = (userDir.endsWith('/') ? userDir : userDir + '/') + name + kIniExtension;
  // Should the directory not come into being, the first write reports
  // this path, as any failed write does.
  MakePath(NativePath(userDir));
  CopyWhenMissing(beside, own);
  return own;
}

QString UserIniDirectory() { return DataHomeDirectory() + QStringLiteral("/nudgel/"); }
