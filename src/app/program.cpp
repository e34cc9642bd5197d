#include "program.h"

#include "editing/edit_task_dialog.h"
#include "main_window.h"
#include "platform/forms/application.h"
#include "platform/forms/list_view.h"
#include "platform/os/attention.h"
#include "platform/os/single_instance.h"
#include "platform/os/termination_signals.h"
#include "reminder_window.h"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>

#include <sys/mman.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
const char kNoDisplayLine[] =
    "nudgel: Keine grafische Anzeige erreichbar (DISPLAY, WAYLAND_DISPLAY): das Fenster kann nicht geöffnet "
    "werden.\n";

// While Qt opens the display, everything written to stderr (Qt's messages,
// those of the X and Wayland client libraries) is held back: if no display
// can be opened, one line of ours says so instead, and there is no abort.
int gRealStderr = -1;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    if (gRealStderr >= 0) ::dup2(gRealStderr, STDERR_FILENO);
    (void)!::write(STDERR_FILENO, kNoDisplayLine, sizeof kNoDisplayLine - 1);
    ::_exit(1);
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Builds the application object with stderr held; what was held is passed
// on once the display is open.
class HeldStderr {
 public:
  HeldStderr() : FHeld(::memfd_create("nudgel-stderr", MFD_CLOEXEC)) {
    std::fflush(stderr);
    if (FHeld < 0) return;
    gRealStderr = ::dup(STDERR_FILENO);
    if (gRealStderr >= 0) ::dup2(FHeld, STDERR_FILENO);
  }
  ~HeldStderr() {
    std::fflush(stderr);
    if (gRealStderr >= 0) {
      ::dup2(gRealStderr, STDERR_FILENO);
      ::close(gRealStderr);
      gRealStderr = -1;
      char buffer[4096];
      ::lseek(FHeld, 0, SEEK_SET);
      for (ssize_t n; (n = ::read(FHeld, buffer, sizeof buffer)) > 0;) (void)!::write(STDERR_FILENO, buffer, size_t(n));
    }
    if (FHeld >= 0) ::close(FHeld);
  }
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

 private:
  int FHeld;
};

std::unique_ptr<TQtApplication> OpenDisplay(int& argc, char** argv) {
  HeldStderr held;
  const QtMessageHandler previous = qInstallMessageHandler(OnQtMessage);
  auto app = std::make_unique<TQtApplication>(argc, argv);
  qInstallMessageHandler(previous);
  return app;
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

// True when the environment or the command line names a display or a
// platform for Qt; without one no window can open.
bool AnyDisplayNamed(int argc, char** argv) {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  for (int i = 1; i < argc; ++i)
    if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0) return true;
  return false;
}

// Qt takes Wayland by itself where both serve. The reminder window must stay
// on top and ask for attention, which only X11 (XWayland) grants, so X11
// comes first when DISPLAY is set; a QT_QPA_PLATFORM of the user's own, or
// -platform, still decides. Must run before the application object exists.
void PreferX11WhereBothServe() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  if ((platform && *platform) || !display || !*display) return;
  ::setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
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

int RunWindows(int argc, char** argv, TSingleInstance& instance) {
  if (!AnyDisplayNamed(argc, argv)) {
    std::fputs(kNoDisplayLine, stderr);
    return 1;
  }
  PreferX11WhereBothServe();
  const std::unique_ptr<TQtApplication> app = OpenDisplay(argc, argv);
  Application.ShowMainForm = false;
  Application.SetTitle(QStringLiteral("Nudgel"));
  NameProgramForTheDesktop();
  CreateProgramForms();
  instance.ListenForShowRequests(BringProgramForward);
  const TTerminationSignals endSignals([](int) { EndAtSessionEnd(); });
  QObject::connect(app.get(), &QGuiApplication::commitDataRequest, app.get(), CommitData, Qt::DirectConnection);
  const int status = Application.Run();
  DestroyProgramForms();
  return status;
}
