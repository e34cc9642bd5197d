#include "ini_location.h"

#include "platform/os/directories.h"
#include "platform/os/file_read.h"
#include "platform/os/file_replace.h"
#include "platform/os/native_path.h"
#include "platform/os/user_dirs.h"

#include <optional>
#include <string>

namespace {
const QString kIniExtension = QStringLiteral(".Ini");

// The first start of a user: the file beside the executable (an
// administrator's shipped tasks) is taken over as it is. The copy comes
// into being in one piece, so that a failed copy leaves no half file.
void CopyWhenMissing(const QString& from, const QString& to) {
  if (PathExists(to)) return;
  // None, unreadable, or no regular file (a FIFO, a device): the default
  // file is written instead, and nothing waits or reads without end.
  if (const std::optional<std::string> bytes = ReadWholeFile(NativePath(from)))
    ReplaceFileContents(NativePath(to), *bytes);
}
}  // namespace

QString LocateIniFile(const QString& exeDir, const QString& name, const QString& userDir) {
  const QString beside = exeDir + name + kIniExtension;
  if (DirectoryWritable(exeDir)) return beside;
  const QString own = (userDir.endsWith('/') ? userDir : userDir + '/') + name + kIniExtension;
  // Should the directory not come into being, the first write reports
  // this path, as any failed write does.
  MakeDirectories(userDir);
  CopyWhenMissing(beside, own);
  return own;
}

QString UserIniDirectory() { return DataHomeDirectory() + QStringLiteral("/nudgel/"); }
