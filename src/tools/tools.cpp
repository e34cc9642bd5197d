/*
 * Path and text helpers on '/'-separated Qt strings.
 */
#include "tools.h"

#include "platform/os/exe_path.h"

QString StripBlanks(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char(' '));
  return out;
}

QString AddBackslash(const QString& path) {
  if (path.isEmpty() || path.endsWith('/')) return path;
  return path + '/';
}

QString FileNameNoExt(const QString& path) {
  // Without a '/', lastIndexOf gives -1, so mid(0) takes the whole path.
  const QString name = path.mid(path.lastIndexOf('/') + 1);
  const qsizetype dot = name.lastIndexOf('.');
  return dot < 0 ? name : name.left(dot);
}

QString GetExeDir() {
  const QString exe = ExeName();
  const qsizetype slash = exe.lastIndexOf('/');
  // For "/prog" the slash is at 0, and left(0) would be empty, so "/" is used.
  return AddBackslash(slash == 0 ? QStringLiteral("/") : exe.left(slash));
}
