/*
 * Turns the three termination signals into bytes on a socket pair. The handler writes each
 * signal's number to the write end, and Receive drains the read end on the event loop's thread,
 * calling the callback once per byte. The constructor installs the handler only for signals not
 * already ignored and records what it replaced. The destructor restores that, or ignores the
 * signals once HoldUntilExit was called.
 */
#include "termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace {
// Read by the handler: the one place a signal may touch.
volatile sig_atomic_t gWriteEnd = -1;

void Handler(int signal) {
  // write may change errno; restoring it keeps the interrupted code's errno as it was.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (gWriteEnd >= 0) (void)!::write(gWriteEnd, &byte, 1);
  errno = saved;
}
}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int)> onSignal)
    : FOnSignal(std::move(onSignal)), FPrevious{{SIGTERM, {}, false}, {SIGHUP, {}, false}, {SIGINT, {}, false}} {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, FPipe) != 0) {
    FPipe[0] = FPipe[1] = -1;
    return;  // the signals then end the process as they always do
  }
  gWriteEnd = FPipe[1];
  for (Previous& previous : FPrevious) {
    struct sigaction action = {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(previous.Signal, nullptr, &previous.Action) != 0) continue;
    // A signal inherited as ignored keeps SIG_IGN and stays marked not installed, so the
    // destructor leaves it alone.
    if (previous.Action.sa_handler == SIG_IGN) continue;
    previous.Installed = ::sigaction(previous.Signal, &action, nullptr) == 0;
  }
}

TTerminationSignals::~TTerminationSignals() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (Previous& previous : FPrevious)
    if (previous.Installed) ::sigaction(previous.Signal, FHold ? &ignore : &previous.Action, nullptr);
  gWriteEnd = -1;
  for (int& fd : FPipe)
    if (fd >= 0) ::close(fd);
}

void TTerminationSignals::Receive() {
  if (FPipe[0] < 0) return;
  unsigned char byte = 0;
  while (::read(FPipe[0], &byte, 1) == 1) FOnSignal(byte);
}
