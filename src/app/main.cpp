// The program's entry. The check at login needs only the file and the
// clock: when nothing is due it saves and ends before any window exists, so
// it runs without a display (from a timer, over ssh). Anything else runs
// the windows, which go on with what the check has read. Both hold the
// file's lock before they read it: one program per file.
#include "command_line_help.h"
#include "platform/dates/clock.h"
#include "platform/os/command_line.h"
#include "platform/os/single_instance.h"
#include "program.h"
#include "start_up.h"
#include "store/task_store.h"

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  SetCommandLine(argc, argv);
  if (const auto answer = CommandLineAnswer(ParamStr(1))) {
    std::fputs(answer->toLocal8Bit().constData(), stdout);
    return 0;
  }
  const bool checkOnly = IsCheckOnlyArgument(ParamStr(1));
  const QString iniFileName = PrepareIniFileOfProgram();
  TSingleInstance instance(iniFileName);
  // A program runs on the file already: it shows its window or takes over
  // the check, this start ends; one it cannot reach, it names.
  const TLockResult lock = instance.TryLock();
  if (lock.State == TLockState::HeldByOtherUser) return ReportRefusedStart(argc, argv, lock.Text);
  if (lock.State == TLockState::CannotTell) std::fprintf(stderr, "nudgel: %s\n", lock.Text.toLocal8Bit().constData());
  if (lock.State == TLockState::HeldByThisUser) {
    const TRequestResult asked = instance.Ask(checkOnly ? TRequest::Check : TRequest::Show);
    if (asked.State == TRequestState::Delivered) return 0;
    if (asked.State != TRequestState::LockTaken) return ReportRefusedStart(argc, argv, asked.Text);
  }
  if (!checkOnly) return RunWindows(argc, argv, instance, iniFileName, std::nullopt);
  StartUpState state = LoadStartUp(iniFileName, Now());
  if (NextStartUpStep(state, true) == TStartUpStep::SaveAndEnd) {
    SaveStartUp(state);
    if (!state.Error) return 0;
  }
  return RunWindows(argc, argv, instance, iniFileName, std::move(state));
}
