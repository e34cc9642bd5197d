#include "request_channel.h"

#include "request_inbox.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
std::string ChannelPath(const std::string& runtimeDir, pid_t pid) {
  return runtimeDir + "/nudgel-" + std::to_string(pid) + ".socket";
}

bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// The connection made within a moment. A Unix socket whose queue is full
// refuses at once (EAGAIN); one that is still in progress gets a quarter of
// a second. A program that takes longer counts as not listening this time.
bool Connected(int fd, const sockaddr_un& address) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd watch{fd, POLLOUT, 0};
  int error = 0;
  socklen_t length = sizeof error;
  return ::poll(&watch, 1, 250) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Sockets of programs that were killed: their pids are gone.
void RemoveStaleSockets(const std::string& runtimeDir) {
  DIR* dir = ::opendir(runtimeDir.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    long pid = 0;
    char rest[8] = {};
    if (std::sscanf(entry->d_name, "nudgel-%ld.%7s", &pid, rest) != 2 || std::strcmp(rest, "socket") != 0 || pid <= 0)
      continue;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) ::unlink(ChannelPath(runtimeDir, pid_t(pid)).c_str());
  }
  ::closedir(dir);
}
}  // namespace

TDelivery SendRequestLine(const std::string& runtimeDir, pid_t holder, std::string_view line, std::string& problem) {
  const std::string path = ChannelPath(runtimeDir, holder);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return TDelivery::NotListening;
  if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
    problem = path + " ist kein Socket dieses Benutzers.";
    return TDelivery::Untrusted;
  }
  sockaddr_un address;
  if (!AddressOf(path, address)) return TDelivery::NotListening;
  // Never waiting: a program stopped (SIGSTOP, a debugger) with its queue
  // of connections full would keep a blocking connect waiting for good.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return TDelivery::NotListening;
  TDelivery result = TDelivery::NotListening;
  if (Connected(fd, address)) {
    if (!PeerIs(fd, ::geteuid(), holder)) {
      problem = "Hinter " + path + " wartet ein anderes Programm.";
      result = TDelivery::Untrusted;
    } else if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size())) {
      result = TDelivery::Sent;
    }
  }
  ::close(fd);
  return result;
}

TRequestServer::TRequestServer(const std::string& runtimeDir, std::function<void(const std::string&)> onLine)
    : FPath(ChannelPath(runtimeDir, ::getpid())), FOnLine(std::move(onLine)) {
  RemoveStaleSockets(runtimeDir);
  sockaddr_un address;
  if (!AddressOf(FPath, address)) return;
  FFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (FFd < 0) return;
  ::unlink(FPath.c_str());  // this pid's: a program before that had it was killed
  if (::bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(FFd, 16) != 0) {
    ::close(FFd);
    FFd = -1;
    return;
  }
  FInbox = std::make_unique<TRequestInbox>(FFd, FOnLine);
}

TRequestServer::~TRequestServer() {
  FInbox.reset();
  if (FFd < 0) return;
  ::close(FFd);
  ::unlink(FPath.c_str());
}

bool TRequestServer::Poll() {
  if (!FInbox) return false;
  FInbox->Poll(TRequestInbox::TClock::now());
  return FInbox->Open() > 0;
}
