// main() for GUI tests: the program's own Qt application, fonts and title.
#include "core/os/process/command_line.h"
#include "windows/kit/application.h"

#include <gtest/gtest.h>
#include <QtGlobal>

int main(int argc, char** argv) {
  // Started by hand on a machine without a session bus, the test gets none,
  // as under ctest: libdbus would launch one of its own that outlives it.
  if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  SetCommandLine(argc, argv);
  TQtApplication app(argc, argv);
  Application.SetTitle(QStringLiteral("Nudgel"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
