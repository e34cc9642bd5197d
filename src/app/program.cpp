#include "program.h"

#include "check_only.h"
#include "editing/edit_task_dialog.h"
#include "main_window.h"
#include "platform/application.h"
#include "platform/command_line.h"
#include "platform/large_pages.h"
#include "platform/list_view.h"
#include "reminder_window.h"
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

int RunProgram(int argc, char** argv) {
  UseLargePagesForTheHeap();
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
  TQtApplication app(argc, argv);
  Application.ShowMainForm = false;
  Application.SetTitle(QStringLiteral("Nudgel"));
  CreateProgramForms();
  const int status = Application.Run();
  DestroyProgramForms();
  return status;
}
