#include "window_icon.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>

namespace {
constexpr int kSizes[] = {16, 32, 64, 128};

// The theme's PNG of that size ("hicolor/32x32/apps/nudgel.png" in one of
// the icon directories), the user's own theme before hicolor.
QString ThemePng(int size) {
  QStringList themes = {QIcon::themeName(), QStringLiteral("hicolor")};
  themes.removeAll(QString());
  themes.removeDuplicates();
  const QString file = QStringLiteral("/%1x%1/apps/nudgel.png").arg(size);
  for (const QString& directory : QIcon::themeSearchPaths()) {
    if (directory.startsWith(':')) continue;  // Qt's own resources hold no theme of ours
    for (const QString& theme : themes)
      if (const QString path = directory + '/' + theme + file; QFileInfo(path).isFile()) return path;
  }
  return {};
}

// Read as PNG and nothing else: a reader left to find the format asks every
// image-format plugin first, which loads them all.
QImage ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}
}  // namespace

QIcon WindowIcon() {
  QIcon icon;
  for (const int size : kSizes) {
    const QString themed = ThemePng(size);
    QImage image = themed.isEmpty() ? QImage() : ReadPng(themed);
    if (image.isNull()) image = ReadPng(QStringLiteral(":/icons/nudgel-%1.png").arg(size));
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}
