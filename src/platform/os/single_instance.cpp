#include "single_instance.h"

#include "file_lock.h"
#include "lock_holder.h"
#include "request_channel.h"

#include <QFile>

#include <unistd.h>
#include <ctime>

namespace {
void Pause(long milliseconds) {
  const timespec delay = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
  ::nanosleep(&delay, nullptr);
}

QString HeldByOtherText(const QString& file, const QString& user) {
  if (user.isEmpty())
    return QStringLiteral("Die INI-Datei %1 wird bereits von einem Nudgel eines anderen Benutzers benutzt.").arg(file);
  return QStringLiteral("Die INI-Datei %1 wird bereits von einem Nudgel des Benutzers %2 benutzt.").arg(file, user);
}

QString UnreachableText(const QString& file, const QString& why) {
  return QStringLiteral("Die INI-Datei %1 wird bereits von einem anderen Nudgel benutzt, das nicht erreichbar ist. %2")
      .arg(file, why)
      .trimmed();
}
}  // namespace

TSingleInstance::TSingleInstance(const QString& iniFileName)
    : FIniFileName(iniFileName),
      FRuntime(PrivateRuntimeDirectory()),
      FLock(std::make_unique<TFileLock>(QFile::encodeName(iniFileName).toStdString())) {}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::THolder TSingleInstance::HolderOf(dev_t device, ino_t inode) const {
  const std::optional<pid_t> pid = FlockHolder(device, inode);
  if (!pid) return {TLockState::HeldByOtherUser, 0};
  const std::optional<uid_t> uid = ProcessUser(*pid);
  if (uid && *uid == ::geteuid()) return {TLockState::HeldByThisUser, *pid};
  return {TLockState::HeldByOtherUser, uid ? *pid : 0};
}

TLockResult TSingleInstance::TryLock() {
  FWarning.clear();
  const TFileLockAttempt attempt = FLock->Take(FRuntime);
  switch (attempt.State) {
    case TFileLockState::Taken: return {TLockState::Taken, {}};
    case TFileLockState::Unlockable:
      FWarning = QStringLiteral(
                     "Nudgel kann nicht erkennen, ob ein anderes Programm die INI-Datei %1 benutzt (%2). Änderungen, "
                     "die es dort macht, können verloren gehen.")
                     .arg(FIniFileName, attempt.Problem);
      return {TLockState::CannotTell, FWarning};
    case TFileLockState::Held: break;
  }
  const THolder holder = HolderOf(attempt.Device, attempt.Inode);
  FHolder = holder.Pid;
  if (holder.State == TLockState::HeldByThisUser) return {TLockState::HeldByThisUser, {}};
  const std::optional<uid_t> uid = holder.Pid ? ProcessUser(holder.Pid) : std::nullopt;
  return {TLockState::HeldByOtherUser, HeldByOtherText(FIniFileName, uid ? UserName(*uid) : QString())};
}

TRequestResult TSingleInstance::Ask(TRequest request) {
  if (FRuntime.Path.empty()) return {TRequestState::Refused, UnreachableText(FIniFileName, FRuntime.Problem)};
  const std::string_view line = request == TRequest::Show ? "show\n" : "check\n";
  // The running program listens only once its display is open, and a check
  // at login that finds nothing due ends without ever listening.
  for (int attempt = 0; attempt < 200; ++attempt) {
    QString problem;
    if (FHolder > 0) switch (SendRequestLine(FRuntime.Path, FHolder, line, problem)) {
        case TDelivery::Sent: return {TRequestState::Delivered, {}};
        case TDelivery::Untrusted: return {TRequestState::Refused, UnreachableText(FIniFileName, problem)};
        case TDelivery::NotListening: break;
      }
    const TLockResult lock = TryLock();
    if (lock.State == TLockState::Taken) return {TRequestState::LockTaken, {}};
    if (lock.State == TLockState::HeldByOtherUser) return {TRequestState::Refused, lock.Text};
    Pause(50);
  }
  return {TRequestState::NoAnswer, UnreachableText(FIniFileName, QStringLiteral("Es antwortet nicht."))};
}

void TSingleInstance::ListenForRequests(std::function<void(TRequest)> onRequest) {
  if (!FLock->Held() || FRuntime.Path.empty() || FServer) return;
  FServer = std::make_unique<TRequestServer>(FRuntime.Path, [onRequest](const std::string& line) {
    if (line == "show") onRequest(TRequest::Show);
    if (line == "check") onRequest(TRequest::Check);
  });
}
