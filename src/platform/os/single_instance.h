#pragma once
// One program per INI file and user. The first start on a file holds a lock
// on a file in the user's runtime directory, named from a hash of the INI
// file's canonical path; the system drops the lock when the process ends,
// however it ends (SIGKILL too), so no stale lock can block a later start.
// Beside the lock a local socket carries a later start's request to bring
// the running program's window forward.
//
// The lock needs no application object: the check at login takes it before
// it reads the file. Listening needs the application's event loop.
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

enum class TShowRequest {
  Delivered,  // the running program got the request
  LockTaken,  // the running program ended meanwhile: this start now holds the lock
  NoAnswer,   // the running program neither listened nor ended in time
};

class TSingleInstance {
 public:
  explicit TSingleInstance(const QString& iniFileName);
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this process holds the file's lock now. Where no lock can be
  // made at all (no private runtime directory), every start is the first.
  bool TryLock();
  // For a later start: hands the request to the running program, waiting a
  // few seconds for it to listen; takes the lock instead if it ends.
  TShowRequest AskRunningToShow();
  // For the holder of the lock: calls onShow on the event loop for every
  // request of a later start.
  void ListenForShowRequests(std::function<void()> onShow);

 private:
  QString FLockPath;  // empty where no lock can be made
  QString FSocketPath;
  int FLockFd = -1;
  std::unique_ptr<QLocalServer> FServer;
};
