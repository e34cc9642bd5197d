#include "program.h"

#include "core/os/instance/single_instance.h"
#include "core/session/task_session.h"
#include "core/session/windows_module.h"
#include "main_window.h"
#include "reminder_window.h"
#include "session_end.h"
#include "window_icon.h"
#include "windows/desktop/attention.h"
#include "windows/editing/edit_task_dialog.h"
#include "windows/kit/application.h"
#include "windows/kit/caret_rest.h"
#include "windows/kit/display.h"
#include "windows/kit/error_handler.h"
#include "windows/kit/message_dialog.h"
#include "windows/kit/qt_text.h"
#include "windows/kit/read_watch.h"
#include "windows_session.h"

#include <QApplication>
#include <QCheckBox>

#include <cstdio>

namespace {
// The desktop links the windows to the menu entry by its id (the Wayland
// app id) and by the window class (X11's WM_CLASS, the entry's
// StartupWMClass), whatever the executable is called; it shows the
// installed icon, or the one built in.
void NameProgramForTheDesktop() {
  QCoreApplication::setApplicationName(QStringLiteral("nudgel"));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.nudgel.Nudgel"));
  QApplication::setWindowIcon(WindowIcon());
}

// A later start on the same file: the window the program shows comes
// forward, a dialog open above it first. Before the start-up has shown one,
// there is none yet, and the start-up shows it anyway.
void BringProgramForward() {
  QWidget* window = QApplication::activeModalWidget();
  if (!window) window = Form2->isVisible() ? static_cast<QWidget*>(Form2) : Form1;
  if (window->isVisible()) BringWindowForward(window);
}
}  // namespace

TaskSession* Session = nullptr;

int ShowRefusedStart(int argc, char** argv, const std::string& text) {
  PreferX11WhereBothServe();
  UseOnlyARunningSessionBus();
  const std::unique_ptr<TQtApplication> app = OpenDisplay(argc, argv, QByteArray());
  Application.SetTitle(QStringLiteral("Nudgel"));
  NameProgramForTheDesktop();
  MessageDlg(FromUtf8(text), TMsgDlgType::mtError, mbOK);
  return 1;
}

void CreateProgramForms(TaskSession& session) {
  Session = &session;
  Application.CreateForm(Form1);
  Application.CreateForm(Form2);
  Application.CreateForm(fmEditTask, session, [] { return Form1->SelectedTask(); });
}

void DestroyProgramForms() {
  delete fmEditTask;
  delete Form2;
  delete Form1;
  fmEditTask = nullptr;
  Form2 = nullptr;
  Form1 = nullptr;
  Session = nullptr;
  Application.Reset();
}

int RunWindows(int argc, char** argv, TaskSession& session) {
  PreferX11WhereBothServe();
  UseOnlyARunningSessionBus();
  const std::unique_ptr<TQtApplication> app = OpenDisplay(argc, argv, QByteArray::fromStdString(NoWindowLine(session)));
  const TCaretRest caretRest;
  Application.ShowMainForm = false;
  Application.SetTitle(QStringLiteral("Nudgel"));
  NameProgramForTheDesktop();
  if (TSingleInstance* lock = session.Lock(); lock && !lock->Warning().empty())
    MessageDlg(FromUtf8(lock->Warning()), TMsgDlgType::mtWarning, mbOK);
  CreateProgramForms(session);
  // A later normal start wants the window; a check at login (at the day
  // change) hands its check over.
  std::unique_ptr<TPollWatch> requests;
  if (TSingleInstance* lock = session.Lock()) {
    const int channel = lock->ListenForRequests([](TRequest request) {
      if (request == TRequest::Show)
        BringProgramForward();
      else
        Guarded([] { Form1->CheckHandedOver(); });
    });
    requests = std::make_unique<TPollWatch>(channel, [lock] { return lock->ReceiveRequests(); });
  }
  const TSessionEnd sessionEnd(*app);
  const int status = Application.Run();
  DestroyProgramForms();
  return status;
}
