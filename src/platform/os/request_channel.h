#pragma once
// The channel that carries a later start's request to the program holding
// the lock: a Unix socket in the user's private runtime directory, named
// after the holder's pid, which stays the same while the file's inode
// changes with every save. Both ends check that the other is this user.
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QSocketNotifier;
class QTimer;
class TRequestInbox;

enum class TDelivery {
  Sent,
  NotListening,  // no socket of the holder's yet, or no one behind it
  Untrusted,     // the socket or the program behind it is not this user's: problem says so
};

TDelivery SendRequestLine(const std::string& runtimeDir, pid_t holder, std::string_view line, QString& problem);

class TRequestServer {
 public:
  // Listens on this process's socket in runtimeDir (a private one) and calls
  // onLine on the event loop with each request line of this user's programs.
  TRequestServer(const std::string& runtimeDir, std::function<void(const std::string&)> onLine);
  ~TRequestServer();
  TRequestServer(const TRequestServer&) = delete;
  TRequestServer& operator=(const TRequestServer&) = delete;

 private:
  void Poll();

  int FFd = -1;
  std::string FPath;
  std::function<void(const std::string&)> FOnLine;
  std::unique_ptr<TRequestInbox> FInbox;  // the connections, read without waiting (request_inbox.h)
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::unique_ptr<QTimer> FTimer;
};
