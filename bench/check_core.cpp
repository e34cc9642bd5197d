// The check at login with nothing due, as the program runs it, in an
// executable that links Qt Core only. It reads <exe dir>/<exe name>.Ini.
#include "app/check_only.h"
#include "platform/command_line.h"
#include "platform/large_pages.h"
#include "store/task_store.h"

#include <clocale>

int main(int argc, char** argv) {
  UseLargePagesForTheHeap();
  std::setlocale(LC_ALL, "");
  SetCommandLine(argc, argv);
  return RunCheckOnlyWithoutWindows(IniFileNameOfProgram()) == CheckOnlyOutcome::Done ? 0 : 1;
}
