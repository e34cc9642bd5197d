#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

TempDir::TempDir() { EXPECT_TRUE(FDir.isValid()); }

void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes.data(), qint64(bytes.size()));
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}
