// window_start TITLE-PREFIX PROGRAM [ARGS...]
// Starts the program, waits until one of its windows is mapped with a name
// that begins with TITLE-PREFIX, then ends it. bench/run times this from
// outside; the peak memory of the program (kB) goes to stderr as
// "maxrss <kB>". Exits 0 once the window was seen, 1 if the program ended
// first.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string NameOf(Display* display, Window window) {
  static const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (name.empty()) {
    char* legacy = nullptr;
    if (XFetchName(display, window, &legacy) && legacy) {
      name = legacy;
      XFree(legacy);
    }
  }
  return name;
}

bool Matches(Display* display, Window window, const char* prefix) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  return NameOf(display, window).rfind(prefix, 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_start TITLE-PREFIX PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_start: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  bool seen = false;
  const int fd = ConnectionNumber(display);
  while (!seen) {
    int status;
    if (waitpid(child, &status, WNOHANG) == child) return 1;  // ended without a window
    while (!seen && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      Window window = 0;
      if (event.type == CreateNotify) {
        XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask | StructureNotifyMask);
        window = event.xcreatewindow.window;
      } else if (event.type == MapNotify) {
        window = event.xmap.window;
      } else if (event.type == PropertyNotify) {
        window = event.xproperty.window;
      }
      if (window) {
        XSync(display, False);
        seen = Matches(display, window, argv[1]);
      }
    }
    if (seen) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tick{0, 2000};  // also notice the program ending
    select(fd + 1, &fds, nullptr, nullptr, &tick);
  }
  kill(child, SIGKILL);
  int status;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  std::fprintf(stderr, "maxrss %ld\n", usage.ru_maxrss);
  XCloseDisplay(display);
  return 0;
}
