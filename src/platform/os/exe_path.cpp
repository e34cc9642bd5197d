/*
 * Reads where the kernel's /proc/self/exe link points: the running executable.
 */
#include "exe_path.h"

#include <QFile>

QString ExeName() { return QFile::symLinkTarget(QStringLiteral("/proc/self/exe")); }
