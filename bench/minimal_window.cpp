// The yardstick for the program's start to its main window: the smallest Qt
// Widgets program that shows a line of text. It sets up its fonts the way
// the program does, so both pay fontconfig; an empty window would pay
// nothing for text and make no fair measure.
#include "windows/kit/fonts.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallProgramFonts();
  QLabel window(QStringLiteral("Zahnarzttermin am Dienstag, Bücher zurückgeben"));
  window.setWindowTitle(QStringLiteral("Minimal Qt window"));
  window.resize(500, 400);
  window.show();
  return app.exec();
}
