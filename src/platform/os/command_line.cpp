/*
 * Keeps the arguments main() received, each turned into a QString by PathFromNative, in one list
 * that ParamStr reads by index.
 */
#include "command_line.h"

#include "native_path.h"

#include <QStringList>

namespace {
QStringList& Arguments() {
  static QStringList arguments;
  return arguments;
}
}  // namespace

void SetCommandLine(int argc, char** argv) {
  // Clearing first makes a later call replace the arguments instead of adding to them.
  Arguments().clear();
  for (int i = 0; i < argc; ++i) Arguments().append(PathFromNative(argv[i]));
}

QString ParamStr(int index) { return index >= 0 && index < Arguments().size() ? Arguments().at(index) : QString(); }
