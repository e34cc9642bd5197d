#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <ctime>

namespace {
// The file as the system knows it: links and "..", resolved, so that two
// spellings of one file meet. A file that does not exist yet is named by its
// directory's canonical path.
QString CanonicalFilePath(const QString& fileName) {
  const QFileInfo info(fileName);
  QString path = info.canonicalFilePath();
  if (path.isEmpty()) {
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    path = dir.isEmpty() ? info.absoluteFilePath() : dir + QLatin1Char('/') + info.fileName();
  }
  return path;
}

bool PrivateDirectory(const QByteArray& path) {
  struct stat st = {};
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// XDG_RUNTIME_DIR, which is the user's alone and emptied at logout; without
// one a private directory in /tmp. Empty when neither can be had.
QString RuntimeDirectory() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && runtime.startsWith('/')) return QFile::decodeName(runtime);
  const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/nudgel-" + QByteArray::number(::getuid());
  ::mkdir(own.constData(), 0700);
  return PrivateDirectory(own) ? QFile::decodeName(own) : QString();
}

// Connects to the running program's socket and sends one request.
bool SendShowRequest(const QByteArray& socketPath) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= qsizetype(sizeof address.sun_path)) return false;
  std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, "show\n", 5, MSG_NOSIGNAL) == 5;
  ::close(fd);
  return sent;
}

void Pause(long milliseconds) {
  const timespec delay = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
  ::nanosleep(&delay, nullptr);
}
}  // namespace

TSingleInstance::TSingleInstance(const QString& iniFileName) {
  const QString dir = RuntimeDirectory();
  if (dir.isEmpty()) return;
  const QByteArray hash =
      QCryptographicHash::hash(QFile::encodeName(CanonicalFilePath(iniFileName)), QCryptographicHash::Sha256).toHex();
  const QString base = dir + QStringLiteral("/nudgel-") + QString::fromLatin1(hash.left(32));
  FLockPath = base + QStringLiteral(".lock");
  FSocketPath = base + QStringLiteral(".socket");
}

TSingleInstance::~TSingleInstance() {
  if (FServer) FServer->close();  // removes the socket file
  if (FLockFd >= 0) ::close(FLockFd);
}

bool TSingleInstance::TryLock() {
  if (FLockFd >= 0 || FLockPath.isEmpty()) return true;
  // Close-on-exec: a program started from here must not keep the lock alive.
  const int fd = ::open(QFile::encodeName(FLockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;  // a lock file that cannot be opened must not keep the program from starting
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  FLockFd = fd;
  return true;
}

TShowRequest TSingleInstance::AskRunningToShow() {
  // The running program listens only once its display is open, and a check
  // at login that finds nothing due ends without ever listening.
  const QByteArray socketPath = QFile::encodeName(FSocketPath);
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (SendShowRequest(socketPath)) return TShowRequest::Delivered;
    if (TryLock()) return TShowRequest::LockTaken;
    Pause(50);
  }
  return TShowRequest::NoAnswer;
}

void TSingleInstance::ListenForShowRequests(std::function<void()> onShow) {
  if (FLockFd < 0) return;
  // A socket file left by a killed program: the lock says it is no one's.
  QLocalServer::removeServer(FSocketPath);
  FServer = std::make_unique<QLocalServer>();
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(FSocketPath)) return;
  QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(), [this, onShow] {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      socket->disconnectFromServer();
      onShow();
    }
  });
}
