#include "program.h"

#include "editing/edit_task_dialog.h"
#include "main_window.h"
#include "platform/forms/application.h"
#include "platform/forms/list_view.h"
#include "reminder_window.h"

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
  TQtApplication app(argc, argv);
  Application.ShowMainForm = false;
  Application.SetTitle(QStringLiteral("Nudgel"));
  CreateProgramForms();
  const int status = Application.Run();
  DestroyProgramForms();
  return status;
}
