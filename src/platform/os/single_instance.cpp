/*
 * Decides whether this start owns the INI file or must hand its request to a running program.
 * TryLock tries the lock and, while the lock is held, looks for the holding process and its user.
 * Ask keeps sending a request line to that holder's socket and looks at the lock again between
 * tries. Ask sends only once TryLock has stored a holder of this user in FHolder.
 * ListenForRequests, for the lock holder, turns incoming lines into requests.
 */
#include "single_instance.h"

#include "file_lock.h"
#include "lock_holder.h"
#include "native_path.h"
#include "request_channel.h"

#include <unistd.h>
#include <ctime>

namespace {
void Pause(long milliseconds) {
  // The delay is split into seconds and nanoseconds; for example, 1500 ms gives {1, 500000000}.
  const timespec delay = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
  ::nanosleep(&delay, nullptr);
}

QString HeldByOtherText(const QString& file, const QString& user) {
  // An empty user name gives the wording that names no user.
  if (user.isEmpty())
    return QStringLiteral("Die INI-Datei %1 wird bereits von einem Nudgel eines anderen Benutzers benutzt.").arg(file);
  return QStringLiteral("Die INI-Datei %1 wird bereits von einem Nudgel des Benutzers %2 benutzt.").arg(file, user);
}

QString UnreachableText(const QString& file, const QString& why) {
  // trimmed drops the trailing blank when why is empty.
  return QStringLiteral("Die INI-Datei %1 wird bereits von einem anderen Nudgel benutzt, das nicht erreichbar ist. %2")
      .arg(file, why)
      .trimmed();
}
}  // namespace

TSingleInstance::TSingleInstance(const QString& iniFileName)
    : FIniFileName(iniFileName),
      FRuntime(PrivateRuntimeDirectory()),
      FLock(std::make_unique<TFileLock>(NativePath(iniFileName))) {}

TSingleInstance::~TSingleInstance() = default;

TLockResult TSingleInstance::TryLock() {
  // Both fields are reset so that a result never carries the warning or holder of an earlier call.
  FWarning.clear();
  FHolder = 0;
  // A holder that ends between the lock and the look into /proc/locks is
  // named by no line: the lock may be free now.
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Taken and Unlockable end the call at once; only Held goes on to look for who holds the lock.
    const TFileLockAttempt taken = FLock->Take(FRuntime);
    switch (taken.State) {
      case TFileLockState::Taken: return {TLockState::Taken, {}};
      case TFileLockState::Unlockable:
        FWarning = QStringLiteral(
                       "Nudgel kann nicht erkennen, ob ein anderes Programm die INI-Datei %1 benutzt (%2). Änderungen, "
                       "die es dort macht, können verloren gehen.")
                       .arg(FIniFileName, taken.Problem);
        return {TLockState::CannotTell, FWarning};
      case TFileLockState::Held: break;
    }
    // When no holding process, or no user for it, turns up, the loop tries the lock again. This
    // happens at most 20 times in all before the lock is reported as held by an unseen holder.
    const std::optional<pid_t> pid = FlockHolder(taken.Device, taken.Inode);
    const std::optional<uid_t> uid = pid ? ProcessUser(*pid) : std::nullopt;
    if (!uid) continue;
    if (*uid == ::geteuid()) {
      // The pid is kept for Ask, which sends its request to this pid's socket.
      FHolder = *pid;
      return {TLockState::HeldByThisUser, {}};
    }
    return {TLockState::HeldByOtherUser, HeldByOtherText(FIniFileName, UserName(*uid))};
  }
  // Held by a process this one cannot see (another pid namespace, say).
  return {TLockState::HeldByOtherUser, HeldByOtherText(FIniFileName, QString())};
}

TRequestResult TSingleInstance::Ask(TRequest request) {
  // Without a private runtime directory there is no socket to reach, so the reason the directory
  // was refused is shown.
  if (FRuntime.Path.empty()) return {TRequestState::Refused, UnreachableText(FIniFileName, FRuntime.Problem)};
  const std::string_view line = request == TRequest::Show ? "show\n" : "check\n";
  // The running program listens only once its display is open, and a check
  // at login that finds nothing due ends without ever listening.
  for (int attempt = 0; attempt < 200; ++attempt) {
    // With 200 tries and a 50 ms pause after each, the wait comes to about ten seconds plus the
    // time the tries themselves take.
    QString problem;
    // Only a holder of this user, found by TryLock, is sent to; NotListening falls through to
    // another look at the lock.
    if (FHolder > 0) switch (SendRequestLine(FRuntime.Path, FHolder, line, problem)) {
        case TDelivery::Sent: return {TRequestState::Delivered, {}};
        case TDelivery::Untrusted: return {TRequestState::Refused, UnreachableText(FIniFileName, problem)};
        case TDelivery::NotListening: break;
      }
    // Looking at the lock again catches a holder that has ended, and it updates FHolder when the
    // lock has passed to another process.
    const TLockResult lock = TryLock();
    if (lock.State == TLockState::Taken) return {TRequestState::LockTaken, {}};
    if (lock.State == TLockState::HeldByOtherUser) return {TRequestState::Refused, lock.Text};
    Pause(50);
  }
  return {TRequestState::NoAnswer, UnreachableText(FIniFileName, QStringLiteral("Es antwortet nicht."))};
}

void TSingleInstance::ListenForRequests(std::function<void(TRequest)> onRequest) {
  // Only the lock holder that has a runtime directory listens, and a second call keeps the first
  // server.
  if (!FLock->Held() || FRuntime.Path.empty() || FServer) return;
  FServer = std::make_unique<TRequestServer>(FRuntime.Path, [onRequest](const std::string& line) {
    // Any other line is ignored.
    if (line == "show") onRequest(TRequest::Show);
    if (line == "check") onRequest(TRequest::Check);
  });
}
