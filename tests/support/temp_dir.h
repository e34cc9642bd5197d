#pragma once
// A fresh directory per test, and small file helpers for INI fixtures.
#include <QString>
#include <QTemporaryDir>

#include "support/printers.h"

#include <string>

class TempDir {
 public:
  TempDir();
  QString Path(const QString& name) const { return FDir.filePath(name); }

 private:
  QTemporaryDir FDir;
};

void WriteFile(const QString& path, const std::string& bytes);
std::string ReadFile(const QString& path);
