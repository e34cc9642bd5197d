#include "program.h"

#include "editing/edit_task_dialog.h"
#include "main_window.h"
#include "platform/forms/application.h"
#include "platform/forms/display.h"
#include "reminder_window.h"
#include "session_end.h"

#include <cstdio>

namespace {
const QByteArray kNoDisplayLine =
    "nudgel: Keine grafische Anzeige erreichbar (DISPLAY, WAYLAND_DISPLAY): das Fenster kann nicht geöffnet "
    "werden.\n";

// Where no window can show the failure of the check at login, one line
// says what failed and why, instead of the display line.
QByteArray FailureLine(const std::optional<StartUpState>& loaded) {
  if (!loaded || !loaded->Error) return kNoDisplayLine;
  const EIniFileError& error = *loaded->Error;
  const QString what = error.Operation == EIniFileError::TOperation::Read
                           ? QStringLiteral("nudgel: Die INI-Datei %1 kann nicht gelesen werden: %2\n")
                           : QStringLiteral("nudgel: Die INI-Datei %1 kann nicht geschrieben werden: %2\n");
  return what.arg(error.FileName, error.Reason).toUtf8();
}
}  // namespace

void CreateProgramForms() {
  Application.CreateForm(Form1);
  Application.CreateForm(Form2);
  Application.CreateForm(fmEditTask, Form1->LView);
}

void DestroyProgramForms() {
  delete fmEditTask;
  delete Form2;
  delete Form1;
  fmEditTask = nullptr;
  Form2 = nullptr;
  Form1 = nullptr;
  Application.Reset();
}

int RunWindows(int argc, char** argv, std::optional<StartUpState> loaded) {
  if (!AnyDisplayNamed(argc, argv)) {
    std::fputs(FailureLine(loaded).constData(), stderr);
    return 1;
  }
  PreferX11WhereBothServe();
  const std::unique_ptr<TQtApplication> app = OpenDisplay(argc, argv, FailureLine(loaded));
  Application.ShowMainForm = false;
  Application.SetTitle(QStringLiteral("Nudgel"));
  CreateProgramForms();
  if (loaded) Form1->TakeStartUp(*std::move(loaded));
  const TSessionEnd sessionEnd(*app);
  const int status = Application.Run();
  DestroyProgramForms();
  return status;
}
