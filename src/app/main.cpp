// The program's entry. The check at login needs only the file and the
// clock: when nothing is due it saves and ends before any window exists, so
// it runs without a display (from a timer, over ssh). Anything else runs
// the windows, which go on with what the check has read.
#include "platform/dates/clock.h"
#include "platform/os/command_line.h"
#include "program.h"
#include "start_up.h"
#include "store/task_store.h"

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  SetCommandLine(argc, argv);
  if (!IsCheckOnlyArgument(ParamStr(1))) return RunWindows(argc, argv, std::nullopt);
  StartUpState state = LoadStartUp(PrepareIniFileOfProgram(), Now());
  if (NextStartUpStep(state, true) == TStartUpStep::SaveAndEnd) {
    SaveStartUp(state);
    if (!state.Error) return 0;
  }
  return RunWindows(argc, argv, std::move(state));
}
