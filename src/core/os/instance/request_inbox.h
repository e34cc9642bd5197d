#pragma once
// The holder's side of the request channel, without an event loop: the
// connections of later starts, each read without waiting. A start sends its
// line right after it connects; one that sends nothing, or too little, is
// dropped at its short deadline, and no more than a few are open at once
// (the oldest goes first). So nothing a client does keeps the windows'
// thread, and with it the save at a logout, waiting.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Whether the peer of a Unix socket is this user (and, where pid is not 0, that process).
bool PeerIs(int fd, uid_t uid, pid_t pid);

class TRequestInbox {
 public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxOpen = 8;
  static constexpr std::chrono::milliseconds kDeadline{250};
  static constexpr std::size_t kMaxLine = 64;

  // listenFd: a listening socket, non-blocking, which the caller keeps.
  // onLine: each request line (without its newline) of this user's programs.
  TRequestInbox(int listenFd, std::function<void(const std::string&)> onLine);
  ~TRequestInbox();
  TRequestInbox(const TRequestInbox&) = delete;
  TRequestInbox& operator=(const TRequestInbox&) = delete;

  // Takes the connections that wait, reads what has come, closes what is
  // done or past its deadline; then hands over the lines. Never waits.
  void Poll(TClock::time_point now);
  // Connections still waiting for their line: the caller polls again soon.
  std::size_t Open() const { return FOpen.size(); }

 private:
  struct Connection {
    int Fd = -1;
    TClock::time_point Deadline;
    std::string Received;
  };
  // Reads what the connection has; true when it is done (a line, its end, an error, too much).
  bool Read(Connection& connection, std::vector<std::string>& lines);

  int FListen;
  std::function<void(const std::string&)> FOnLine;
  std::vector<Connection> FOpen;  // the oldest first
};
