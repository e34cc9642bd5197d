#pragma once
// One program per INI file, whoever starts it and by whatever name. The
// first start holds an exclusive lock on the file itself (file_lock.h), so
// hard links, bind mounts and every user who may read the file meet on it;
// the program's own save carries the lock onto the file that replaces the
// old one. A later start of the same user hands its request to the holder
// over a socket in the user's private runtime directory (request_channel.h).
//
// Where users cannot see each other's program: a file system without flock
// (NFS mounted with nolock or local_lock=flock keeps locks to one machine,
// and NFS locks a file only for a user who may write it), or a file not yet
// there while the runtime directory cannot be trusted.
//
// The lock needs no application object: the check at login takes it before
// it reads the file. Listening needs an event loop, the windows' one, to
// watch the channel's socket.
#include "runtime_dir.h"

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

class TFileLock;
class TRequestServer;

enum class TRequest { Show, Check };

enum class TLockState {
  Taken,            // this start is the file's program
  HeldByThisUser,   // a program of this user's runs on the file: Ask it
  HeldByOtherUser,  // another user's program runs on it: Text says whose; this start ends
  CannotTell,       // no lock can be had: this start goes on, Text is the warning for the user
};

struct TLockResult {
  TLockState State = TLockState::Taken;
  std::string Text;  // German, in UTF-8, for a box or a line; empty for Taken and HeldByThisUser
};

enum class TRequestState {
  Delivered,  // the running program got the request
  LockTaken,  // the running program ended meanwhile: this start now holds the lock
  NoAnswer,   // the running program neither listened nor ended in time
  Refused,    // no trusted way to it (or another user's program holds the file now)
};

struct TRequestResult {
  TRequestState State = TRequestState::NoAnswer;
  std::string Text;  // German, in UTF-8, why this start cannot go on; empty when Delivered or LockTaken
};

class TSingleInstance {
 public:
  explicit TSingleInstance(const std::string& iniFileName);
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  TLockResult TryLock();
  // For a later start that found the lock held by this user: hands the
  // request to the running program, waiting a few seconds for it to listen;
  // takes the lock instead if it ends.
  TRequestResult Ask(TRequest request);
  // For the holder of the lock: listens for the requests of later starts.
  // The socket, for the event loop to watch, or -1 where the runtime
  // directory cannot be trusted (nothing listens then).
  int ListenForRequests(std::function<void(TRequest)> onRequest);
  // For the event loop, once that socket can be read: calls onRequest for
  // every request that came, never waiting for one (request_inbox.h). True
  // while a connection waits for its line: the loop calls again soon.
  bool ReceiveRequests();
  // The CannotTell warning of the last TryLock, or empty.
  const std::string& Warning() const { return FWarning; }

  // The save's hook (file_replace.h): where this lock is the one of the file
  // at target, it takes the new file that is about to replace it.
  void FollowReplacement(const std::string& target, int newFileFd);

 private:
  std::string FIniFileName;
  TRuntimeDirectory FRuntime;
  std::unique_ptr<TFileLock> FLock;
  std::unique_ptr<TRequestServer> FServer;
  pid_t FHolder = 0;  // the holder the last TryLock found, 0 where unknown
  std::string FWarning;
};
