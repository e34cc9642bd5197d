// The program's entry. The check at login needs only the file and the
// clock: when nothing is due it ends before any window exists, so it runs
// without a display (from cron, over ssh). Any other start runs the windows.
// Both reach the INI file by the same rule (IniFileNameOfProgram).
#include "check_only.h"
#include "platform/os/command_line.h"
#include "program.h"
#include "start_up.h"
#include "store/task_store.h"

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  SetCommandLine(argc, argv);
  if (IsCheckOnlyArgument(ParamStr(1)) && RunCheckOnlyWithoutWindows(IniFileNameOfProgram()) == CheckOnlyOutcome::Done)
    return 0;
  return RunWindows(argc, argv);
}
