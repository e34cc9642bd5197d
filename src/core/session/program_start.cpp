#include "program_start.h"

#include "armed_session.h"
#include "check_arming.h"
#include "command_line_help.h"
#include "core/dates/clock.h"
#include "core/os/instance/single_instance.h"
#include "core/os/process/command_line.h"
#include "core/os/process/exe_path.h"
#include "core/store/task_store.h"
#include "notice_text.h"

#include <cstdio>

namespace {
// Every save arms the check at the next due moment (check_arming.h), so
// that it starts then even where the program no longer runs.
class DueCheckArming final : public TaskSessionListener, public TCheckArming {
 public:
  explicit DueCheckArming(const std::string& iniFileName) : TCheckArming(ExeName(), iniFileName, ArmedRetry()) {}
  void SavedWithNextDueMoment(const std::optional<RealMoment>& next) override { AfterSave(next, CurrentMoment()); }
};
}  // namespace

TProgramStart StartProgram(int argc, char** argv) {
  SetCommandLine(argc, argv);
  if (const auto answer = CommandLineAnswer(ParamStr(1))) {
    std::fputs(answer->c_str(), stdout);
    return {0, {}, nullptr, nullptr, {}};
  }
  const bool checkOnly = IsCheckOnlyArgument(ParamStr(1));
  std::string problem;
  const std::string iniFileName = PrepareIniFileOfProgram(&problem);
  if (!problem.empty()) return {1, problem, nullptr, nullptr, {}};
  auto lock = std::make_unique<TSingleInstance>(iniFileName);
  // A program runs on the file already: it shows its window or takes over
  // the check, and this start ends; one it cannot reach, it names.
  const TLockResult locked = lock->TryLock();
  if (locked.State == TLockState::HeldByOtherUser) return {1, locked.Text, nullptr, nullptr, {}};
  if (locked.State == TLockState::CannotTell) std::fprintf(stderr, "nudgel: %s\n", locked.Text.c_str());
  if (locked.State == TLockState::HeldByThisUser) {
    const TRequestResult asked = lock->Ask(checkOnly ? TRequest::Check : TRequest::Show);
    if (asked.State == TRequestState::Delivered) return {0, {}, nullptr, nullptr, {}};
    if (asked.State != TRequestState::LockTaken) return {1, asked.Text, nullptr, nullptr, {}};
  }
  TakeArmedSession();
  auto arming = std::make_unique<DueCheckArming>(iniFileName);
  auto session = std::make_unique<TaskSession>(iniFileName, checkOnly, std::move(lock));
  session->Listen(*arming);
  session->Load(CurrentMoment());
  if (checkOnly && session->NextStep() == TStartUpStep::ShowReminders)
    arming->BeforeReminder(session->NextDueMoment(), CurrentMoment());
  if (session->NextStep() == TStartUpStep::SaveAndEnd) {
    try {
      session->Save();
      PrintNotices();
      return {0, {}, nullptr, nullptr, {}};
    } catch (const EIniFileError& error) {
      session->SetError(error);  // reported where a window (or a line) can say it
    }
  }
  std::string retryLine = arming->RetryLine();
  return {std::nullopt, {}, std::move(arming), std::move(session), std::move(retryLine)};
}

void PrintNotices() {
  for (const TNotice& notice : TakeNotices()) std::fprintf(stderr, "nudgel: %s\n", NoticeText(notice).c_str());
}
