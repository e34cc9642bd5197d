// The program's entry. The check at login needs only the file and the
// clock: when nothing is due it ends before any window exists, so it runs
// without a display (from cron, over ssh). Any other start runs the windows.
#include "check_only.h"
#include "platform/os/command_line.h"
#include "program.h"
#include "start_up.h"
#include "store/task_store.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {
bool DisplayAvailable() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}
}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  SetCommandLine(argc, argv);
  if (IsCheckOnlyArgument(ParamStr(1))) {
    if (RunCheckOnlyWithoutWindows(IniFileNameOfProgram()) == CheckOnlyOutcome::Done) return 0;
    if (!DisplayAvailable()) {
      std::fputs(
          "nudgel: Es sind Tasks fällig (oder ein Fehler ist aufgetreten), aber keine grafische Anzeige ist "
          "verfügbar (DISPLAY ist nicht gesetzt).\n",
          stderr);
      return 1;
    }
  }
  return RunWindows(argc, argv);
}
