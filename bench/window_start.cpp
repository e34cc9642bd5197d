// window_start [-r RUNS] [-w WARMUP] TITLE-PREFIX PROGRAM [ARGS...] [-- TITLE-PREFIX PROGRAM [ARGS...]]...
// Times programs' starts to their windows: starts a program, waits until a
// window whose name begins with its TITLE-PREFIX is mapped, and ends it. The
// clock runs from just before the exec to the moment the map is seen, so
// neither the waiter's own start nor the program's end is in the figure.
// Several programs take turns, start by start, so a machine that slows down
// in the middle of the run slows each of them alike. Each timed start (after
// WARMUP untimed ones of each program) prints "run <program> <seconds>
// <maxrss kB>"; then each program, numbered from 1 in the order given, gets
// "median <program> <seconds>" and "maxrss <program> <kB>", the median of
// its peak memory up to its window. Exits 1 if a program ended without
// showing its window, 2 on bad use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A window of the program may be gone by the time it is asked about (the
// program was killed, or dropped a window of its own): that is no error here.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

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

bool IsShownWithName(Display* display, Window window, const char* prefix) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  return NameOf(display, window).rfind(prefix, 0) == 0;
}

struct Start {
  double seconds;
  long maxrssKb;
};

// Starts the program once and waits for its window. The child tells the
// time it is about to exec through a pipe that closes on the exec.
bool StartOnce(Display* display, const char* prefix, char** program, Start& start) {
  int clockPipe[2];
  if (pipe2(clockPipe, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    const double beforeExec = Now();
    if (write(clockPipe[1], &beforeExec, sizeof beforeExec) != sizeof beforeExec) _exit(127);
    execvp(program[0], program);
    _exit(127);
  }
  close(clockPipe[1]);
  double beforeExec = 0;
  const bool started = read(clockPipe[0], &beforeExec, sizeof beforeExec) == sizeof beforeExec;
  close(clockPipe[0]);

  bool seen = false;
  double shown = 0;
  const int fd = ConnectionNumber(display);
  while (started && !seen) {
    while (!seen && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      const double received = Now();  // before the questions below, which each wait for the server
      Window window = 0;
      if (event.type == CreateNotify) {
        // A window may get its name after it is mapped: follow its properties.
        XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
      } else if (event.type == MapNotify) {
        window = event.xmap.window;
      } else if (event.type == PropertyNotify) {
        window = event.xproperty.window;
      }
      if (window && IsShownWithName(display, window, prefix)) {
        shown = received;
        seen = true;
      }
    }
    if (seen) break;
    int status;
    if (waitpid(child, &status, WNOHANG) == child) return false;  // ended without its window
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tick{0, 2000};  // wakes at once for an event; the tick only notices the program ending
    select(fd + 1, &fds, nullptr, nullptr, &tick);
  }
  kill(child, SIGKILL);
  int status;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  XSync(display, True);  // what the ended program's windows still report belongs to no later start
  start = {shown - beforeExec, usage.ru_maxrss};
  return seen;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Program {
  const char* prefix;
  std::vector<char*> argv;  // ends with a null pointer, for execvp
  std::vector<double> seconds;
  std::vector<long> maxrssKb;
};

// Splits "PREFIX PROGRAM [ARGS...] -- PREFIX PROGRAM [ARGS...]" at each "--".
std::vector<Program> ProgramsOf(int argc, char** argv) {
  std::vector<Program> programs;
  for (int i = 0; i < argc;) {
    int end = i;
    while (end < argc && std::string(argv[end]) != "--") ++end;
    if (end - i < 2) return {};
    Program program{argv[i], {argv + i + 1, argv + end}, {}, {}};
    program.argv.push_back(nullptr);
    programs.push_back(std::move(program));
    i = end + 1;
  }
  return programs;
}

int Usage() {
  std::fprintf(stderr,
               "usage: window_start [-r RUNS] [-w WARMUP] TITLE-PREFIX PROGRAM [ARGS...]"
               " [-- TITLE-PREFIX PROGRAM [ARGS...]]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1, warmup = 0, option;
  while ((option = getopt(argc, argv, "+r:w:")) != -1) {
    if (option == 'r')
      runs = std::atoi(optarg);
    else if (option == 'w')
      warmup = std::atoi(optarg);
    else
      return Usage();
  }
  std::vector<Program> programs = ProgramsOf(argc - optind, argv + optind);
  if (programs.empty() || runs < 1 || warmup < 0) return Usage();

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_start: no display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  for (int i = 0; i < warmup + runs; ++i) {
    for (size_t p = 0; p < programs.size(); ++p) {
      Program& program = programs[p];
      Start start{};
      if (!StartOnce(display, program.prefix, program.argv.data(), start)) {
        std::fprintf(stderr, "window_start: %s ended without a window named \"%s...\"\n", program.argv[0],
                     program.prefix);
        return 1;
      }
      if (i < warmup) continue;
      std::printf("run %zu %.6f %ld\n", p + 1, start.seconds, start.maxrssKb);
      program.seconds.push_back(start.seconds);
      program.maxrssKb.push_back(start.maxrssKb);
    }
  }
  for (size_t p = 0; p < programs.size(); ++p)
    std::printf("median %zu %.6f\nmaxrss %zu %ld\n", p + 1, Median(programs[p].seconds), p + 1,
                Median(programs[p].maxrssKb));
  XCloseDisplay(display);
  return 0;
}
