#pragma once
// The channel that carries a later start's request to the program holding
// the lock: a Unix socket in the user's private runtime directory, named
// after the holder's pid, which stays the same while the file's inode
// changes with every save. Both ends check that the other is this user.
// The server needs an event loop to watch its socket: the windows' loop
// does (windows/kit/read_watch.h).
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TRequestInbox;

enum class TDelivery {
  Sent,
  NotListening,  // no socket of the holder's yet, or no one behind it
  Untrusted,     // the socket or the program behind it is not this user's: problem says so
};

TDelivery SendRequestLine(const std::string& runtimeDir, pid_t holder, std::string_view line, std::string& problem);

class TRequestServer {
 public:
  // Listens on this process's socket in runtimeDir (a private one).
  TRequestServer(const std::string& runtimeDir, std::function<void(const std::string&)> onLine);
  ~TRequestServer();
  TRequestServer(const TRequestServer&) = delete;
  TRequestServer& operator=(const TRequestServer&) = delete;

  // The listening socket, for the event loop to watch; -1 where none could be made.
  int Fd() const { return FFd; }
  // Takes the waiting connections and reads what has come, without waiting
  // (request_inbox.h), calling onLine with the request line of each of this
  // user's programs. For the event loop, once Fd() can be read; true while
  // connections wait for their line: the loop calls again soon.
  bool Poll();

 private:
  int FFd = -1;
  std::string FPath;
  std::function<void(const std::string&)> FOnLine;
  std::unique_ptr<TRequestInbox> FInbox;
};
