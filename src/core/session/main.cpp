// The program's entry. The check at login needs only the file and the
// clock: when nothing is due it saves and ends before anything of the
// windows is loaded, so it runs without a display (from a timer, over
// ssh) and maps no window library. Anything else loads the windows, which
// go on with the session the start has read.
#include "program_start.h"
#include "windows_module.h"

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  TProgramStart start = StartProgram(argc, argv);
  if (!start.Refusal.empty()) return ReportRefusedStart(argc, argv, start.Refusal);
  if (start.ExitStatus) return *start.ExitStatus;
  return RunWindowsModule(argc, argv, *start.Session, start.RetryLine);
}
