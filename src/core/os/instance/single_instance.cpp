/*
 * Keeps one program per INI file and hands a later start's wish to it. TryLock takes the file lock
 * or finds its holder through /proc, keeping a holder of this user in FHolder; Ask writes to that
 * holder's socket and tries the lock again between rounds. The holder calls ListenForRequests,
 * then ReceiveRequests whenever that descriptor is readable, and FollowReplacement from the save's
 * hook.
 */
#include "single_instance.h"

#include "file_lock.h"
#include "lock_holder.h"
#include "request_channel.h"

#include <unistd.h>
#include <ctime>

namespace {
void Pause(long milliseconds) {
  // 50 ms gives {0 s, 50000000 ns}.
  const timespec delay = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
  ::nanosleep(&delay, nullptr);
}

std::string HeldByOtherText(const std::string& file, const std::string& user) {
  if (user.empty()) return "Die INI-Datei " + file + " wird bereits von einem Nudgel eines anderen Benutzers benutzt.";
  return "Die INI-Datei " + file + " wird bereits von einem Nudgel des Benutzers " + user + " benutzt.";
}

std::string UnreachableText(const std::string& file, const std::string& why) {
  std::string text =
      "Die INI-Datei " + file + " wird bereits von einem anderen Nudgel benutzt, das nicht erreichbar ist.";
  return why.empty() ? text : text + ' ' + why;
}
}  // namespace

TSingleInstance::TSingleInstance(const std::string& iniFileName)
    : FIniFileName(iniFileName), FRuntime(PrivateRuntimeDirectory()), FLock(std::make_unique<TFileLock>(iniFileName)) {}

TSingleInstance::~TSingleInstance() = default;

TLockResult TSingleInstance::TryLock() {
  FWarning.clear();
  FHolder = 0;
  // A holder that ends between the lock and the look into /proc/locks is
  // named by no line: the lock may be free now.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const TFileLockAttempt taken = FLock->Take(FRuntime);
    switch (taken.State) {
      case TFileLockState::Taken: return {TLockState::Taken, {}};
      case TFileLockState::Unlockable:
        FWarning = "Nudgel kann nicht erkennen, ob ein anderes Programm die INI-Datei " + FIniFileName + " benutzt (" +
                   taken.Problem + "). Änderungen, die es dort macht, können verloren gehen.";
        return {TLockState::CannotTell, FWarning};
      case TFileLockState::Held: break;
    }
    // A holder whose pid or user cannot be read is not judged: the loop takes the lock again at
    // once.
    const std::optional<pid_t> pid = FlockHolder(taken.Device, taken.Inode);
    const std::optional<uid_t> uid = pid ? ProcessUser(*pid) : std::nullopt;
    if (!uid) continue;
    if (*uid == ::geteuid()) {
      FHolder = *pid;
      return {TLockState::HeldByThisUser, {}};
    }
    return {TLockState::HeldByOtherUser, HeldByOtherText(FIniFileName, UserName(*uid))};
  }
  // Held by a process this one cannot see (another pid namespace, say).
  return {TLockState::HeldByOtherUser, HeldByOtherText(FIniFileName, {})};
}

TRequestResult TSingleInstance::Ask(TRequest request) {
  if (FRuntime.Path.empty()) return {TRequestState::Refused, UnreachableText(FIniFileName, FRuntime.Problem)};
  const std::string_view line = request == TRequest::Show ? "show\n" : "check\n";
  // The running program listens only once its display is open, and a check
  // at login that finds nothing due ends without ever listening.
  for (int attempt = 0; attempt < 200; ++attempt) {
    // 200 rounds with 50 ms pauses wait about ten seconds for the holder to listen; each round
    // tries the lock again, as the holder may have ended (LockTaken) or another program of the
    // user may hold it under a new pid. Only Taken and HeldByOtherUser end the rounds early.
    std::string problem;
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
  return {TRequestState::NoAnswer, UnreachableText(FIniFileName, "Es antwortet nicht.")};
}

int TSingleInstance::ListenForRequests(std::function<void(TRequest)> onRequest) {
  // No socket without the lock or a trusted runtime directory: -1 leaves nothing to watch. The
  // server is made once; lines other than "show" and "check" are dropped.
  if (!FLock->Held() || FRuntime.Path.empty()) return -1;
  if (!FServer)
    FServer = std::make_unique<TRequestServer>(FRuntime.Path, [onRequest](const std::string& line) {
      if (line == "show") onRequest(TRequest::Show);
      if (line == "check") onRequest(TRequest::Check);
    });
  return FServer->Fd();
}

bool TSingleInstance::ReceiveRequests() { return FServer && FServer->Poll(); }

void TSingleInstance::FollowReplacement(const std::string& target, int newFileFd) {
  // Only the lock of the file the save wrote moves; a save of any other file leaves it as it is.
  if (FLock->Covers(target)) FLock->Follow(target, newFileFd);
}
