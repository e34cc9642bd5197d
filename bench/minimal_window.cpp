// The smallest Qt Widgets program that shows a window: the yardstick for
// the program's own start to its main window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal Qt window"));
  window.resize(500, 400);
  window.show();
  return app.exec();
}
