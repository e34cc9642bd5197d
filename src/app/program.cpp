#include "program.h"

#include "editing/edit_task_dialog.h"
#include "main_window.h"
#include "platform/forms/application.h"
#include "platform/forms/attention.h"
#include "platform/forms/display.h"
#include "platform/forms/message_dialog.h"
#include "platform/os/single_instance.h"
#include "reminder_window.h"
#include "session_end.h"

#include <QApplication>
#include <QIcon>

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

// The desktop links the windows to the menu entry by its id (the Wayland
// app id) and by the window class (X11's WM_CLASS, the entry's
// StartupWMClass), whatever the executable is called; it shows the
// installed icon, or the one built in.
void NameProgramForTheDesktop() {
  QCoreApplication::setApplicationName(QStringLiteral("nudgel"));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.nudgel.Nudgel"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("nudgel"), QIcon(QStringLiteral(":/icons/nudgel.svg"))));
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

int ReportRefusedStart(int argc, char** argv, const QString& text) {
  const QByteArray line = "nudgel: " + text.toLocal8Bit() + '\n';
  std::fputs(line.constData(), stderr);
  if (!AnyDisplayNamed(argc, argv)) return 1;
  PreferX11WhereBothServe();
  const std::unique_ptr<TQtApplication> app = OpenDisplay(argc, argv, QByteArray());
  Application.SetTitle(QStringLiteral("Nudgel"));
  NameProgramForTheDesktop();
  MessageDlg(text, TMsgDlgType::mtError, mbOK);
  return 1;
}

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

int RunWindows(int argc, char** argv, TSingleInstance& instance, const QString& iniFileName,
               std::optional<StartUpState> loaded) {
  if (!AnyDisplayNamed(argc, argv)) {
    std::fputs(FailureLine(loaded).constData(), stderr);
    return 1;
  }
  PreferX11WhereBothServe();
  const std::unique_ptr<TQtApplication> app = OpenDisplay(argc, argv, FailureLine(loaded));
  Application.ShowMainForm = false;
  Application.SetTitle(QStringLiteral("Nudgel"));
  NameProgramForTheDesktop();
  if (!instance.Warning().isEmpty()) MessageDlg(instance.Warning(), TMsgDlgType::mtWarning, mbOK);
  CreateProgramForms();
  Form1->UseIniFile(iniFileName);
  if (loaded) Form1->TakeStartUp(*std::move(loaded));
  // Until the check at login hands its check over, it too brings the window forward.
  instance.ListenForRequests([](TRequest) { BringProgramForward(); });
  const TSessionEnd sessionEnd(*app);
  const int status = Application.Run();
  DestroyProgramForms();
  return status;
}
