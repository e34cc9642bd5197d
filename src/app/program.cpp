#include "program.h"

#include "editing/edit_task_dialog.h"
#include "main_window.h"
#include "platform/forms/application.h"
#include "platform/forms/list_view.h"
#include "platform/os/termination_signals.h"
#include "reminder_window.h"

#include <QSessionManager>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
const char kNoDisplayLine[] =
    "nudgel: Keine grafische Anzeige erreichbar (DISPLAY, WAYLAND_DISPLAY): das Fenster kann nicht geöffnet "
    "werden.\n";

// Messages Qt gives while it opens the display, held back until it is
// known whether it can: if it cannot, one line of ours says so instead of
// Qt's own lines and its abort.
struct HeldMessage {
  QtMsgType Type;
  QString Text;
};
std::vector<HeldMessage>* gHeld = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplayLine, stderr);
    std::fflush(stderr);
    ::_exit(1);
  }
  if (gHeld) gHeld->push_back({type, qFormatLogMessage(type, context, text)});
}

// Ends the session's way: saves as the closing does, once, then the
// message loop (and every dialog's loop within it) ends.
void EndAtSessionEnd() {
  static bool ended = false;
  if (ended) return;
  ended = true;
  QCoreApplication::exit(Form1->SaveAtSessionEnd() ? 0 : 1);
}

// The session manager may let the user answer the close guard, and a
// Cancel there cancels the logout; otherwise the tasks are saved unasked.
void CommitData(QSessionManager& manager) {
  if (manager.allowsInteraction()) {
    const bool canClose = Form1->SessionEndQuery();
    manager.release();
    if (!canClose) {
      manager.cancel();
      return;
    }
  }
  EndAtSessionEnd();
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

bool AnyDisplayNamed(int argc, char** argv) {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  for (int i = 1; i < argc; ++i)
    if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0) return true;
  return false;
}

void PreferX11WhereBothServe() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  if ((platform && *platform) || !display || !*display) return;
  ::setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

int RunWindows(int argc, char** argv) {
  if (!AnyDisplayNamed(argc, argv)) {
    std::fputs(kNoDisplayLine, stderr);
    return 1;
  }
  std::vector<HeldMessage> held;
  gHeld = &held;
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  TQtApplication app(argc, argv);
  qInstallMessageHandler(previous);
  gHeld = nullptr;
  for (const HeldMessage& message : held) std::fprintf(stderr, "%s\n", qPrintable(message.Text));

  Application.ShowMainForm = false;
  Application.SetTitle(QStringLiteral("Nudgel"));
  CreateProgramForms();
  const TTerminationSignals endSignals([](int) { EndAtSessionEnd(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, CommitData, Qt::DirectConnection);
  const int status = Application.Run();
  DestroyProgramForms();
  return status;
}
