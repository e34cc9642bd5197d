#include "user_timer.h"

#include "core/os/instance/runtime_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

extern char** environ;

using namespace std::chrono;

namespace {
std::function<void(const UserTimer&)>& TestArming() {
  static std::function<void(const UserTimer&)> arm;
  return arm;
}

bool& ArmingOff() {
  static bool off = false;
  return off;
}

// All the calls of one arming end by then.
constexpr milliseconds kDeadline{1000};

// Runs the command found on PATH with nothing to read and nowhere to write,
// and waits for it until the deadline; one still running then is killed.
// It never outlives the program, and says nothing. True where it ended
// with status 0.
bool RunQuietly(std::vector<std::string> arguments, steady_clock::time_point deadline) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  if (posix_spawn_file_actions_init(&files) != 0) return false;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) return false;
  int status = 0;
  for (milliseconds pause{1};; pause = std::min(pause * 2, milliseconds(20))) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended < 0 && errno != EINTR) return false;
    const steady_clock::duration left = deadline - steady_clock::now();
    if (left <= steady_clock::duration::zero()) break;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, left));
  }
  ::kill(child, SIGKILL);
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

std::string ManagerSocket() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return {};
  return std::string(runtime) + "/systemd/private";
}

// The manager listening on its socket now: the socket's device and inode,
// which a manager started anew does not keep (the runtime directory is a
// tmpfs, which counts its inodes on). None where no one answers.
std::optional<std::string> ManagerIdentity() {
  const std::string path = ManagerSocket();
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
    return std::nullopt;
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // A socket no one listens on refuses at once; one whose manager is busy
  // takes the connection into its backlog, and the deadline covers it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::nullopt;
  const bool answered =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EAGAIN;
  ::close(fd);
  if (!answered) return std::nullopt;
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// What is armed, as the file keeps it, a line each: the manager, the unit
// (whose name tells its moment and its command), its moment.
struct Armed {
  std::string Manager, Unit;
  sys_seconds At;
};

std::string Text(const Armed& armed) {
  return "manager " + armed.Manager + "\nunit " + armed.Unit + "\nat " +
         std::to_string(armed.At.time_since_epoch().count()) + "\n";
}

// The file of the family's timer in the runtime directory, where that is the user's alone.
std::string ArmedFile(const std::string& family) {
  const TRuntimeDirectory runtime = PrivateRuntimeDirectory();
  const char* given = std::getenv("XDG_RUNTIME_DIR");
  if (runtime.Path.empty() || !given || runtime.Path != given) return {};
  return runtime.Path + "/" + family + "armed";
}

std::optional<Armed> ReadArmed(const std::string& file) {
  if (file.empty()) return std::nullopt;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_size < 65536) {
    text.resize(std::size_t(info.st_size));
    if (::read(fd, text.data(), text.size()) != ssize_t(text.size())) text.clear();
  }
  ::close(fd);
  Armed armed;
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (lines.size() < 3 || !lines[0].starts_with("manager ") || !lines[1].starts_with("unit ") ||
      !lines[2].starts_with("at "))
    return std::nullopt;
  armed.Manager = lines[0].substr(8);
  armed.Unit = lines[1].substr(5);
  armed.At = sys_seconds(seconds(std::strtoll(lines[2].c_str() + 3, nullptr, 10)));
  return armed;
}

// Written anew beside it and renamed over it: a reader finds the old or the new text.
void WriteArmed(const std::string& file, const Armed& armed) {
  if (file.empty()) return;
  const std::string fresh = file + ".new";
  ::unlink(fresh.c_str());
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = Text(armed);
  const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ::close(fd);
  if (!written || ::rename(fresh.c_str(), file.c_str()) != 0) ::unlink(fresh.c_str());
}

// The timer armed before, where it is still to elapse.
bool Pending(const std::optional<Armed>& armed, const std::string& manager) {
  return armed && armed->Manager == manager && armed->At > floor<seconds>(system_clock::now());
}

void StopQuietly(const std::string& unit, steady_clock::time_point deadline) {
  // --no-block: the stop waits for no job (a timer whose check runs, say).
  RunQuietly({"systemctl", "--user", "--quiet", "--no-block", "stop", unit + ".timer"}, deadline);
}
}  // namespace

bool UserManagerRuns() { return ManagerIdentity().has_value(); }

TArming ArmUserTimer(const UserTimer& timer) {
  if (TestArming()) {
    TestArming()(timer);
    return TArming::Armed;
  }
  if (ArmingOff()) return TArming::Off;
  const steady_clock::time_point deadline = steady_clock::now() + kDeadline;
  const std::optional<std::string> manager = ManagerIdentity();
  if (!manager) return TArming::NoManager;
  std::vector<std::string> run = {"systemd-run", "--user", "--quiet", "--no-block", "--collect", "--unit=" + timer.Unit,
                                  "--on-calendar=" + timer.Calendar,
                                  // At its moment, not up to a minute later (the default).
                                  "--timer-property=AccuracySec=1s",
                                  // Gone once elapsed, so that no name is left taken.
                                  "--timer-property=RemainAfterElapse=no"};
  for (const std::string& variable : timer.Environment) run.push_back("--setenv=" + variable);
  run.push_back("--");
  run.insert(run.end(), timer.Command.begin(), timer.Command.end());
  const std::string file = ArmedFile(timer.Family);
  const std::optional<Armed> before = ReadArmed(file);
  if (Pending(before, *manager) && before->Unit == timer.Unit) return TArming::AlreadyArmed;
  if (!RunQuietly(run, deadline)) return TArming::Failed;
  WriteArmed(file, {*manager, timer.Unit, timer.At});
  if (Pending(before, *manager) && before->Unit != timer.Unit) StopQuietly(before->Unit, deadline);
  return TArming::Armed;
}

void DisarmUserTimers(const std::string& family) {
  if (TestArming() || ArmingOff()) return;
  const std::string file = ArmedFile(family);
  const std::optional<Armed> before = ReadArmed(file);
  if (!before) return;
  const std::optional<std::string> manager = ManagerIdentity();
  if (!manager || !Pending(before, *manager)) return;
  StopQuietly(before->Unit, steady_clock::now() + kDeadline);
  ::unlink(file.c_str());
}

void ArmNoMoreTimers() { ArmingOff() = true; }

void SetUserTimerForTesting(std::function<void(const UserTimer&)> arm) { TestArming() = std::move(arm); }
