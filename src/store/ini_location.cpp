#include "ini_location.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {
const QString kIniExtension = QStringLiteral(".Ini");

// The first start of a user: the file beside the executable (an
// administrator's shipped tasks) is taken over as it is. The copy is
// written in one piece, so that a failed copy leaves no half file.
void CopyWhenMissing(const QString& from, const QString& to) {
  if (QFile::exists(to)) return;
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return;  // none, or unreadable: the default file is written instead
  const QByteArray bytes = source.readAll();
  if (source.error() != QFileDevice::NoError) return;
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) return;  // the first write names the path
  if (target.write(bytes) != bytes.size()) {
    target.cancelWriting();
    return;
  }
  target.commit();
}
}  // namespace

bool DirectoryWritable(const QString& directory) {
  return ::access(QFile::encodeName(directory).constData(), W_OK | X_OK) == 0;
}

QString LocateIniFile(const QString& exeDir, const QString& name, const QString& userDir) {
  const QString beside = exeDir + name + kIniExtension;
  if (DirectoryWritable(exeDir)) return beside;
  const QString own = QDir(userDir).filePath(name + kIniExtension);
  // Should the directory not come into being, the first write reports
  // this path, as any failed write does.
  QDir().mkpath(userDir);
  CopyWhenMissing(beside, own);
  return own;
}

QString UserIniDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nudgel/");
}
