#include "user_timer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace {
std::function<void(const UserTimer&)>& TestArming() {
  static std::function<void(const UserTimer&)> arm;
  return arm;
}

// Runs the command found on PATH with nothing to read and nowhere to write,
// and waits for it: it never outlives the program, and says nothing.
void RunQuietly(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  if (posix_spawn_file_actions_init(&files) != 0) return;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) return;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}
}  // namespace

bool UserManagerRuns() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return false;
  struct stat socket {};
  return ::stat((std::string(runtime) + "/systemd/private").c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode) &&
         socket.st_uid == ::getuid();
}

void ArmUserTimer(const UserTimer& timer) {
  if (TestArming()) {
    TestArming()(timer);
    return;
  }
  if (!UserManagerRuns()) return;
  // A timer of the family armed before, for another moment, is replaced.
  RunQuietly({"systemctl", "--user", "--quiet", "stop", timer.Family + "*.timer"});
  std::vector<std::string> run = {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + timer.Unit,
                                  "--on-calendar=" + timer.Calendar,
                                  // At its moment, not up to a minute later (the default).
                                  "--timer-property=AccuracySec=1s",
                                  // Gone once elapsed, so that no name is left taken.
                                  "--timer-property=RemainAfterElapse=no", "--"};
  run.insert(run.end(), timer.Command.begin(), timer.Command.end());
  RunQuietly(std::move(run));
}

void SetUserTimerForTesting(std::function<void(const UserTimer&)> arm) { TestArming() = std::move(arm); }
