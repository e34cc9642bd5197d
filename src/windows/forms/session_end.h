#pragma once
// The end of the session (SIGTERM, SIGHUP, SIGINT, the session manager's
// quit request) saves the tasks as closing the main window does, then ends
// the program. Only the session manager may let the close guard ask.
#include "core/os/process/termination_signals.h"
#include "windows/kit/read_watch.h"

class QGuiApplication;

class TSessionEnd {
 public:
  explicit TSessionEnd(QGuiApplication& app);
  ~TSessionEnd();
  TSessionEnd(const TSessionEnd&) = delete;
  TSessionEnd& operator=(const TSessionEnd&) = delete;

 private:
  TTerminationSignals FSignals;
  TReadWatch FSignalsWatch;  // the signals come on the event loop
};
