#pragma once
// SIGTERM, SIGHUP and SIGINT (the end of a session, a closed terminal,
// Ctrl+C) delivered to the event loop instead of ending the process on the
// spot. The handler only writes the signal's number into a socket pair,
// whose other end the event loop watches (the windows' loop does, through
// windows/kit/read_watch.h) and reads with Receive; the call comes on
// the loop's thread. A signal the process was started ignoring (nohup)
// stays ignored. The previous dispositions return when the object goes,
// unless the program is ending (HoldUntilExit).
#include <csignal>
#include <functional>

class TTerminationSignals {
 public:
  explicit TTerminationSignals(std::function<void(int signal)> onSignal);
  ~TTerminationSignals();
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  // The end the event loop watches; -1 where the signals end the process as always.
  int Fd() const { return FPipe[0]; }
  // Calls onSignal for every signal that came, in order. For the event loop, once Fd() can be read.
  void Receive();
  // The program is ending (a signal started the save): further signals
  // wait for it, and when the object goes they stay ignored, so that the
  // program ends with the status the save earned, not by a late signal.
  void HoldUntilExit() { FHold = true; }

 private:
  std::function<void(int)> FOnSignal;
  int FPipe[2] = {-1, -1};
  bool FHold = false;
  struct Previous {
    int Signal;
    struct sigaction Action;
    bool Installed;
  };
  Previous FPrevious[3];
};
