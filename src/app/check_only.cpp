#include "check_only.h"

#include "platform/dates/clock.h"
#include "platform/forms/message_dialog.h"
#include "platform/os/exception.h"
#include "start_up.h"
#include "store/task_store.h"

namespace {
// A message box can only be shown by the windowed start.
struct BoxNeeded {};
}  // namespace

CheckOnlyOutcome RunCheckOnlyWithoutWindows(const QString& iniFileName) {
  MessageBoxPresenter previous =
      SetMessageBoxPresenter([](const MessageBoxRequest&) -> TModalResult { throw BoxNeeded(); });
  CheckOnlyOutcome outcome = CheckOnlyOutcome::WindowsNeeded;
  try {
    TIniFile ini = OpenStartUpFile(iniFileName);
    const bool autoDeactivate = ReadAutoDeactivate(ini);
    StartUpTasks tasks = LoadStartUpTasks(ini, autoDeactivate, Now());
    if (tasks.Reminders.empty()) {
      // Saved right after reading: into the same parse, not a second one.
      SaveTasks(ini, autoDeactivate, tasks.Rows);
      outcome = CheckOnlyOutcome::Done;
    }
  } catch (const BoxNeeded&) {
  } catch (const Exception&) {
    // The windowed start meets the same error again and shows it.
  }
  SetMessageBoxPresenter(std::move(previous));
  return outcome;
}
