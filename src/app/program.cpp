#include "program.h"

#include "editing/edit_task_dialog.h"
#include "main_window.h"
#include "platform/application.h"
#include "platform/command_line.h"
#include "platform/list_view.h"
#include "reminder_window.h"

#include <clocale>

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

int RunWindows(int argc, char** argv) {
  // As a module, the windows keep their own copy of the command line.
  std::setlocale(LC_ALL, "");
  SetCommandLine(argc, argv);
  TQtApplication app(argc, argv);
  Application.ShowMainForm = false;
  Application.SetTitle(QStringLiteral("Nudgel"));
  CreateProgramForms();
  const int status = Application.Run();
  DestroyProgramForms();
  return status;
}
