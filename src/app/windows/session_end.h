#pragma once
// The end of the session (SIGTERM, SIGHUP, SIGINT, the session manager's
// quit request) saves the tasks as closing the main window does, then ends
// the program. Only the session manager may let the close guard ask.
#include "platform/forms/read_watch.h"
#include "platform/os/termination_signals.h"

class QGuiApplication;

class TSessionEnd {
 public:
  explicit TSessionEnd(QGuiApplication& app);

 private:
  TTerminationSignals FSignals;
  TReadWatch FSignalsWatch;  // the signals come on the event loop
};
