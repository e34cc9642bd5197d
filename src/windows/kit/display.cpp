/*
 * Prepares the process for opening the display and builds the Qt application object with stderr
 * held back. The two environment functions set variables and must run before OpenDisplay.
 * OpenDisplay stores the failure line, redirects stderr into a memory file through HeldStderr and
 * installs OnQtMessage while the object is built. A fatal Qt message restores the real stderr,
 * writes only the failure line and ends with status 1. Otherwise the previous handler comes back
 * and, on return, the held text is copied to the real stderr.
 */
#include "display.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The real stderr while held, or -1; OnQtMessage restores it only when set.
int gRealStderr = -1;
QByteArray gFailureLine;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // _exit skips HeldStderr's destructor, so the held lines are dropped and only the failure line
    // appears.
    if (gRealStderr >= 0) ::dup2(gRealStderr, STDERR_FILENO);
    (void)!::write(STDERR_FILENO, gFailureLine.constData(), std::size_t(gFailureLine.size()));
    ::_exit(1);
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Everything written to stderr meanwhile (Qt's messages, those of the X and
// Wayland client libraries) goes to a memory file, and on to stderr once
// the display is open.
class HeldStderr {
 public:
  HeldStderr() : FHeld(::memfd_create("nudgel-stderr", MFD_CLOEXEC)) {
    // Flushing first sends text buffered earlier to the real stderr rather than the memory file.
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
      // The file offset stands at the end after the writes, hence the rewind before this replay.
      for (ssize_t n; (n = ::read(FHeld, buffer, sizeof buffer)) > 0;) (void)!::write(STDERR_FILENO, buffer, size_t(n));
    }
    if (FHeld >= 0) ::close(FHeld);
  }
  // A copy would restore and close the same descriptors twice.
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

 private:
  int FHeld;
};
}  // namespace

void PreferX11WhereBothServe() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  // "xcb;wayland" makes Qt try X11 first and fall back to Wayland.
  if ((platform && *platform) || !display || !*display) return;
  ::setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

void UseOnlyARunningSessionBus() {
  const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (named && *named) return;
  // libdbus finds $XDG_RUNTIME_DIR/bus by itself, as systemd's user manager makes it.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    struct stat bus {};
    // A socket at $XDG_RUNTIME_DIR/bus leaves the variable unset; anything else, or no absolute
    // runtime directory, sets "disabled:".
    if (::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

std::unique_ptr<TQtApplication> OpenDisplay(int& argc, char** argv, const QByteArray& failureLine) {
  gFailureLine = failureLine;
  // Destroyed on return, after the handler is restored, so the held output is replayed then.
  HeldStderr held;
  const QtMessageHandler previous = qInstallMessageHandler(OnQtMessage);
  auto app = std::make_unique<TQtApplication>(argc, argv);
  qInstallMessageHandler(previous);
  return app;
}
