// main() for GUI tests: the program's own Qt application, fonts and title.
#include "platform/forms/application.h"
#include "platform/os/command_line.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  TQtApplication app(argc, argv);
  Application.SetTitle(QStringLiteral("Nudgel"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
