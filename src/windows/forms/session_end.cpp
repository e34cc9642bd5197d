#include "session_end.h"

#include "core/session/armed_session.h"
#include "core/session/user_timer.h"
#include "main_window.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace {
TTerminationSignals* gSignals = nullptr;

// Saves as the closing does, once; then the message loop (and every
// dialog's loop within it) ends. Signals that come during the save or
// after it wait: the program ends with the status of this save.
void EndAtSessionEnd() {
  static bool ended = false;
  if (ended) return;
  ended = true;
  if (gSignals) gSignals->HoldUntilExit();
  QCoreApplication::exit(Form1->SaveAtSessionEnd() ? 0 : 1);
}

// Where the session manager lets the user answer, the close guard asks, and
// its Cancel cancels the logout; otherwise the tasks are saved unasked.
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

TSessionEnd::TSessionEnd(QGuiApplication& app)
    : FSignals([](int signal) {
        // A timer's check that its manager ends: the manager is stopping it,
        // and would answer an arming only once it has.
        if (signal == SIGTERM && StartedByTimer()) ArmNoMoreTimers();
        EndAtSessionEnd();
      }),
      FSignalsWatch(FSignals.Fd(), [this] { FSignals.Receive(); }) {
  gSignals = &FSignals;
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, CommitData, Qt::DirectConnection);
}

TSessionEnd::~TSessionEnd() { gSignals = nullptr; }
