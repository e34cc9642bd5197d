// The windows as a module of their own, loaded by the executable when a
// start needs them (see launcher.h). Its only export is this entry.
#include "program.h"

extern "C" __attribute__((visibility("default"))) int NudgelRunWindows(int argc, char** argv) {
  return RunWindows(argc, argv);
}
