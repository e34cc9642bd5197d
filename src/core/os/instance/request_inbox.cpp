/*
 * Serves later starts without blocking: Poll accepts every waiting connection of this user, Read
 * gathers each one's bytes up to a newline, and the lines reach onLine only once the finished
 * connections are closed and dropped.
 */
#include "request_inbox.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

// SO_PEERCRED gives the peer's credentials from when it connected; pid 0 accepts any process of
// the user.
bool PeerIs(int fd, uid_t uid, pid_t pid) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == uid &&
         (pid == 0 || peer.pid == pid);
}

TRequestInbox::TRequestInbox(int listenFd, std::function<void(const std::string&)> onLine)
    : FListen(listenFd), FOnLine(std::move(onLine)) {}

TRequestInbox::~TRequestInbox() {
  for (const Connection& connection : FOpen) ::close(connection.Fd);
}

bool TRequestInbox::Read(Connection& connection, std::vector<std::string>& lines) {
  char buffer[kMaxLine + 1];
  for (;;) {
    // Asking for kMaxLine + 1 less what came already keeps Received at 65 bytes at most: with 40
    // in, recv takes at most 25.
    const ssize_t got = ::recv(connection.Fd, buffer, kMaxLine + 1 - connection.Received.size(), MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    // Nothing more yet (EAGAIN) keeps the connection open for the next Poll; any other error ends
    // it.
    if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    if (got == 0) return true;  // ended without a whole line
    connection.Received.append(buffer, std::size_t(got));
    if (const std::size_t end = connection.Received.find('\n'); end != std::string::npos) {
      lines.push_back(connection.Received.substr(0, end));
      return true;
    }
    if (connection.Received.size() > kMaxLine) return true;  // no request is that long
  }
}

void TRequestInbox::Poll(TClock::time_point now) {
  for (;;) {
    const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;
    }
    if (!PeerIs(fd, ::geteuid(), 0)) {
      ::close(fd);
      continue;
    }
    if (FOpen.size() >= kMaxOpen) {
      ::close(FOpen.front().Fd);
      FOpen.erase(FOpen.begin());
    }
    FOpen.push_back({fd, now + kDeadline, {}});
  }
  std::vector<std::string> lines;
  std::erase_if(FOpen, [&](Connection& connection) {
    // A connection ends with its line, its end, an error, too many bytes, or 250 ms after it was
    // accepted; the others stay for the next Poll.
    const bool done = Read(connection, lines) || now >= connection.Deadline;
    if (done) ::close(connection.Fd);
    return done;
  });
  // Last, as a line may open a window or a box and run the event loop anew.
  for (const std::string& line : lines) FOnLine(line);
}
