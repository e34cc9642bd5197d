/*
 * Tests TSingleInstance: the lock a start takes on one ini file, and the channel through which
 * later starts pass requests to the holder. Each test gets its own directory, with XDG_RUNTIME_DIR
 * pointing at a private 0700 "run" directory and a "tasks" directory of two ini files, a symbolic
 * link and a hard link. THolderChild holds the lock from another process. ServeUntil drives
 * ReceiveRequests as an event loop would. Results of TryLock are compared by name through
 * StateName, so a failure prints a readable state. Parameterized suites cover which paths meet on
 * one lock, two users on one file, and runtime directories or sockets a start must refuse.
 */
#include "core/os/instance/single_instance.h"

#include "core/os/files/file_replace.h"
#include "core/os/instance/file_lock.h"
#include "support/in_child.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test has a runtime directory of its own, as each session has.
class SingleInstance : public ::testing::Test {
 protected:
  // Both variables are saved before the body changes them, so the destructor can restore them,
  // unsetting those that were unset.
  SingleInstance() : FSavedRuntime(Saved("XDG_RUNTIME_DIR")), FSavedTmp(Saved("TMPDIR")) {
    // chmod sets 0700 explicitly because create_directories applies the umask; the squat tests
    // show that a runtime directory with any other mode is refused.
    std::filesystem::create_directories(FDir.Path("run"));
    ::chmod(Native("run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", FDir.Path("run").c_str(), 1);
    std::filesystem::create_directories(FDir.Path("tasks"));
    // nudgel.Ini is the file most tests lock. other.Ini is a separate file with the same contents.
    // tasks/new.Ini is never written here and so serves as the file not yet there.
    WriteFile(FDir.Path("tasks/nudgel.Ini"), "[Tasks]\nTaskCount=0\n");
    WriteFile(FDir.Path("tasks/other.Ini"), "[Tasks]\nTaskCount=0\n");
    Link(FDir.Path("tasks/nudgel.Ini"), FDir.Path("link.Ini"));
    ::link(Native("tasks/nudgel.Ini").c_str(), Native("hard.Ini").c_str());
  }
  ~SingleInstance() override {
    Restore("XDG_RUNTIME_DIR", FSavedRuntime);
    Restore("TMPDIR", FSavedTmp);
  }
  // Returns nullopt for an unset variable, so Restore unsets it rather than setting it to an empty
  // string.
  static std::optional<std::string> Saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (!value)
      ::unsetenv(name);
    else
      ::setenv(name, value->c_str(), 1);
  }

  std::string Native(const char* name) const { return FDir.Path(name); }

  // Serves the channel as the windows' event loop does (windows/kit/read_watch.h:
  // again after a moment while a connection waits for its line), until the
  // count is reached, for at most 10 s.
  static void ServeUntil(TSingleInstance& holder, int channel, const std::vector<TRequest>& got, std::size_t wanted) {
    // The loop stops once the callback given to ListenForRequests has filled got to wanted, or
    // after 10 s. A shortfall is left for the test's own expectations to report.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool waiting = false;
    while (got.size() < wanted && std::chrono::steady_clock::now() < deadline) {
      pollfd readable = {channel, POLLIN, 0};
      // While ReceiveRequests reports a connection still waiting for its line, the poll timeout
      // drops to 20 ms, and ReceiveRequests is called again even when poll saw nothing.
      if (::poll(&readable, 1, waiting ? 20 : 50) == 1 || waiting) waiting = holder.ReceiveRequests();
    }
  }

  TempDir FDir;
  std::optional<std::string> FSavedRuntime;
  std::optional<std::string> FSavedTmp;
};

// A child that holds the file's lock until it is killed; `listen` makes it
// answer requests as an event loop would.
struct THolderChild {
  // -1 means no child was started. SIGKILL ends the holder without any cleanup of its own, as a
  // crashed program would, and waitpid reaps it.
  pid_t Pid = -1;
  ~THolderChild() {
    if (Pid <= 0) return;
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
  }
  bool Start(const std::string& ini, bool listen, const std::function<void()>& before = {}) {
    // The pipe carries one byte: 'y' if the child took the lock. The parent closes its write end
    // before reading, so a child that dies before writing gives end-of-file and Start returns
    // false instead of hanging.
    int ready[2];
    if (::pipe(ready) != 0) return false;
    Pid = ::fork();
    if (Pid == 0) {
      // before runs ahead of building the TSingleInstance; the user tests use it to switch the
      // holder to another user.
      if (before) before();
      TSingleInstance held(ini);
      const char locked = held.TryLock().State == TLockState::Taken ? 'y' : 'n';
      const int channel = listen ? held.ListenForRequests([](TRequest) {}) : -1;
      (void)!::write(ready[1], &locked, 1);
      // With listen, the child serves requests, blocking in poll while nothing waits and using 20
      // ms while a connection waits. Without listen, or after a poll error, it pauses holding the
      // lock until killed.
      for (bool waiting = false; listen;) {
        pollfd readable = {channel, POLLIN, 0};
        if (::poll(&readable, 1, waiting ? 20 : -1) < 0) break;
        waiting = held.ReceiveRequests();
      }
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char locked = 0;
    const bool got = ::read(ready[0], &locked, 1) == 1;
    ::close(ready[0]);
    return got && locked == 'y';
  }
};

const char* StateName(TLockState state) {
  switch (state) {
    case TLockState::Taken: return "taken";
    case TLockState::HeldByThisUser: return "held by this user";
    case TLockState::HeldByOtherUser: return "held by another user";
    case TLockState::CannotTell: return "cannot tell";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

// Meet is true when the two paths should name one file and so one lock.
struct FilePair {
  const char* First;
  const char* Second;
  bool Meet;
};

class SingleInstanceFiles : public SingleInstance, public ::testing::WithParamInterface<FilePair> {};

TEST_P(SingleInstanceFiles, ASecondStartMeetsTheFirstOnlyOnTheSameFile) {
  TSingleInstance first(FDir.Path(GetParam().First));
  ASSERT_STREQ(StateName(first.TryLock().State), "taken");
  TSingleInstance second(FDir.Path(GetParam().Second));
  const TLockResult found = second.TryLock();
  // When the paths do not meet, the second start takes a lock of its own. In neither case does a
  // start by the same user get any Text.
  EXPECT_STREQ(StateName(found.State), GetParam().Meet ? "held by this user" : "taken");
  EXPECT_EQ(found.Text, "");
}

// Symbolic link, hard link and dotted paths meet, for a present file and an absent one alike. A
// name differing only in case, a different file and two absent names stay apart.
INSTANTIATE_TEST_SUITE_P(Each, SingleInstanceFiles,
                         ::testing::Values(FilePair{"tasks/nudgel.Ini", "tasks/nudgel.Ini", true},
                                           FilePair{"tasks/nudgel.Ini", "link.Ini", true},
                                           FilePair{"tasks/nudgel.Ini", "hard.Ini", true},
                                           FilePair{"hard.Ini", "link.Ini", true},
                                           FilePair{"tasks/nudgel.Ini", "tasks/../tasks/./nudgel.Ini", true},
                                           FilePair{"tasks/new.Ini", "tasks/../tasks/new.Ini", true},
                                           FilePair{"tasks/nudgel.Ini", "tasks/other.Ini", false},
                                           FilePair{"tasks/nudgel.Ini", "tasks/NUDGEL.Ini", false},
                                           FilePair{"tasks/nudgel.Ini", "tasks/new.Ini", false},
                                           FilePair{"tasks/new.Ini", "tasks/newer.Ini", false}));

// The second object retries TryLock after the first is destroyed and then takes the lock itself.
TEST_F(SingleInstance, TheLockIsFreeOnceTheFirstEnds) {
  auto first = std::make_unique<TSingleInstance>(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_STREQ(StateName(first->TryLock().State), "taken");
  TSingleInstance second(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_STREQ(StateName(second.TryLock().State), "held by this user");
  first.reset();
  EXPECT_STREQ(StateName(second.TryLock().State), "taken");
}

// The save renames a new file over the old one: the lock goes with the name.
TEST_F(SingleInstance, TheLockStaysWithTheFileThroughItsSaves) {
  // For the absent file, the first save creates it, so the lock has to move from the runtime
  // directory onto the new file.
  for (const char* name : {"tasks/other.Ini", "tasks/new.Ini"}) {  // other.Ini has no second link
    SCOPED_TRACE(name);
    const std::string path = Native(name);
    auto first = std::make_unique<TSingleInstance>(FDir.Path(name));
    ASSERT_STREQ(StateName(first->TryLock().State), "taken");
    for (int save = 0; save < 3; ++save) {
      struct stat before {
      }, after{};
      // On the absent file's first save, stat fails and the inode check below is skipped.
      const bool existed = ::stat(path.c_str(), &before) == 0;
      // The save tells the lock of the new file, as the session's saves do.
      ASSERT_TRUE(ReplaceFileContents(
          path, "[Tasks]\nTaskCount=" + std::to_string(save) + "\n", nullptr, nullptr, nullptr,
          [&](const std::string& target, int newFileFd) { first->FollowReplacement(target, newFileFd); }));
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      if (existed) {
        // The inode has to change; otherwise the test would not show that the lock followed a
        // rename.
        ASSERT_NE(before.st_ino, after.st_ino) << "the save went in place";
      }
      TSingleInstance second(FDir.Path(name));
      EXPECT_STREQ(StateName(second.TryLock().State), "held by this user") << "after save " << save;
    }
    // Once the holder is gone, a fresh start takes the lock, so no lock is left behind by the
    // saves.
    first.reset();
    TSingleInstance third(FDir.Path(name));
    EXPECT_STREQ(StateName(third.TryLock().State), "taken");
  }
}

// Until its first save, a file not yet there is locked by a file in the
// runtime directory, named after the directory and the file's name
// (sha256_test pins the name).
TEST_F(SingleInstance, AFileNotYetThereIsLockedInTheRuntimeDirectory) {
  struct stat tasks {};
  ASSERT_EQ(::stat(Native("tasks").c_str(), &tasks), 0);
  TSingleInstance first(FDir.Path("tasks/new.Ini"));
  ASSERT_STREQ(StateName(first.TryLock().State), "taken");
  // The runtime directory holds exactly one entry, named by AbsentLockName from the tasks
  // directory's device and inode and the bare file name.
  EXPECT_EQ(Entries(FDir.Path("run")), std::vector<std::string>{AbsentLockName(tasks.st_dev, tasks.st_ino, "new.Ini")});
}

TEST_F(SingleInstance, ABindMountMeetsTheFileItShows) {
  const std::string ini = FDir.Path("tasks/nudgel.Ini");
  THolderChild holder;
  ASSERT_TRUE(holder.Start(ini, false));
  std::filesystem::create_directories(FDir.Path("bound"));
  const std::string tasks = Native("tasks"), bound = Native("bound");
  const std::string boundIni = FDir.Path("bound/nudgel.Ini");
  // A second child, in its own mount namespace, sees tasks through a bind mount at bound and has
  // to find the holder's lock. A "skip: " prefix carries a missing kernel feature back to the
  // parent as a skipped test.
  const std::string seen = InChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace: ") + std::strerror(errno);
    // The whole tree is made private first, so the bind mount does not spread out of the child's
    // namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(tasks.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return std::string("skip: no bind mount: ") + std::strerror(errno);
    return StateName(TSingleInstance(boundIni).TryLock().State);
  });
  if (seen.starts_with("skip: ")) GTEST_SKIP() << seen.substr(6);
  EXPECT_EQ(seen, "held by this user");
}

// Two users on one group-writable file: each one's start sees the other's program.
struct TwoUsers {
  // true: the holder drops to nobody while root starts second. false: root holds and the second
  // start runs as nobody.
  bool UnprivilegedHolds;
  // The user name the expected message must give for the holder.
  const char* Holder;
};

class SingleInstanceUsers : public SingleInstance, public ::testing::WithParamInterface<TwoUsers> {};

TEST_P(SingleInstanceUsers, TheSecondUserSeesTheFirstUsersProgram) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a program as a second user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  // Directories 0775 and the file owned by nobody's group with 0664 let both users reach and open
  // the one file.
  for (const char* dir : {"", "tasks"}) ::chmod(Native(dir).c_str(), 0775);
  ::chown(Native("tasks/nudgel.Ini").c_str(), 0, gid);
  ::chmod(Native("tasks/nudgel.Ini").c_str(), 0664);
  const auto becomeNobody = [uid, gid] {
    // setgroups and setgid come before setuid, because once root is given up the other two would
    // fail. Exit code 3 marks a failed switch.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(3);
  };
  const std::string ini = FDir.Path("tasks/nudgel.Ini");
  const std::string expected =
      "Die INI-Datei " + ini + " wird bereits von einem Nudgel des Benutzers " + GetParam().Holder + " benutzt.";
  THolderChild holder;
  ASSERT_TRUE(holder.Start(ini, false, GetParam().UnprivilegedHolds ? std::function<void()>(becomeNobody) : nullptr));
  const std::string seen = InChild([&] {
    if (!GetParam().UnprivilegedHolds) becomeNobody();
    const TLockResult found = TSingleInstance(ini).TryLock();
    return std::string(StateName(found.State)) + ": " + found.Text;
  });
  EXPECT_EQ(seen, "held by another user: " + expected);
}

INSTANTIATE_TEST_SUITE_P(Each, SingleInstanceUsers,
                         ::testing::Values(TwoUsers{false, "root"}, TwoUsers{true, "nobody"}));

// A listening holder killed without cleanup must leave neither its lock nor anything that stops
// the next holder from listening and being reached.
TEST_F(SingleInstance, AKilledProgramLeavesNoLockAndNoSocketInTheWay) {
  const std::string ini = FDir.Path("tasks/nudgel.Ini");
  auto holder = std::make_unique<THolderChild>();
  ASSERT_TRUE(holder->Start(ini, true));
  TSingleInstance next(ini);
  EXPECT_STREQ(StateName(next.TryLock().State), "held by this user") << "the child holds the lock";
  holder.reset();  // SIGKILL
  ASSERT_STREQ(StateName(next.TryLock().State), "taken");

  std::vector<TRequest> got;
  const int channel = next.ListenForRequests([&got](TRequest request) { got.push_back(request); });
  TRequestResult answer;
  // Ask waits for an answer, so it runs on a thread while the main thread serves. answer is read
  // only after join.
  std::thread later([&] {
    TSingleInstance second(ini);
    second.TryLock();
    answer = second.Ask(TRequest::Show);
  });
  ServeUntil(next, channel, got, 1);
  later.join();
  EXPECT_EQ(answer.State, TRequestState::Delivered);
  EXPECT_EQ(got, std::vector<TRequest>{TRequest::Show});
}

TEST_F(SingleInstance, LaterStartsHandTheirRequestsToTheFirst) {
  TSingleInstance first(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_STREQ(StateName(first.TryLock().State), "taken");
  std::vector<TRequest> got;
  const int channel = first.ListenForRequests([&got](TRequest request) { got.push_back(request); });
  const TRequest sent[] = {TRequest::Show, TRequest::Check, TRequest::Show};
  std::vector<TRequestState> answers;
  std::thread later([&] {
    for (const TRequest request : sent) {
      // Each request uses a fresh TSingleInstance through the symbolic link, as each later start
      // is a process of its own. Any other lock state records LockTaken, so the check of answers
      // fails.
      TSingleInstance second(FDir.Path("link.Ini"));
      answers.push_back(second.TryLock().State == TLockState::HeldByThisUser ? second.Ask(request).State
                                                                             : TRequestState::LockTaken);
    }
  });
  ServeUntil(first, channel, got, 3);
  later.join();
  EXPECT_EQ(answers, std::vector<TRequestState>(3, TRequestState::Delivered));
  EXPECT_EQ(got, (std::vector<TRequest>{TRequest::Show, TRequest::Check, TRequest::Show}));
}

TEST_F(SingleInstance, ASecondStartTakesTheLockWhenTheFirstEndsWithoutListening) {
  // As a check at login that finds nothing due: it holds the lock, never
  // listens, and ends.
  auto first = std::make_unique<TSingleInstance>(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_STREQ(StateName(first->TryLock().State), "taken");
  TSingleInstance second(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_STREQ(StateName(second.TryLock().State), "held by this user");
  // The first never listens and ends after 300 ms while the second's Ask waits. Ask is expected to
  // notice the free lock, answer LockTaken and hold the lock itself, as the third start then
  // shows.
  std::thread ending([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.reset();
  });
  EXPECT_EQ(second.Ask(TRequest::Check).State, TRequestState::LockTaken);
  ending.join();
  TSingleInstance third(FDir.Path("tasks/nudgel.Ini"));
  EXPECT_STREQ(StateName(third.TryLock().State), "held by this user") << "the second holds the lock now";
}

// A runtime directory another user could write into, or a socket not the
// holder's: the lock still holds, the request is never sent, and the
// start says why.
struct Squat {
  // Name is used in test names and printing. NeedsRoot skips the case unless running as root.
  // Problem is the expected text, with %1 for the path Prepare returns.
  const char* Name;
  bool NeedsRoot;
  bool InTheDirectory;  // else at the socket: the holder does not listen, which would replace it
  std::function<std::string(const std::string& base)> Prepare;  // the path the problem names
  const char* Problem;
};

// The directory is made 0700 and handed to nobody. Without root the chown fails unnoticed, but the
// cases using this need root and are skipped otherwise.
std::string OwnedByNobody(const std::string& dir) {
  ::mkdir(dir.c_str(), 0700);
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody) (void)!::chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid);
  return dir;
}

std::string AsRuntime(const std::string& dir) {
  ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  return dir;
}

// Each Prepare returns the path that its Problem's %1 stands for. Four cases spoil the runtime
// directory and one spoils the socket.
const Squat kSquats[] = {
    {"ForeignRuntimeDirectory", true, true,
     [](const std::string& base) { return AsRuntime(OwnedByNobody(base + "/foreign")); },
     "Das Laufzeitverzeichnis %1 gehört einem anderen Benutzer."},
    {"OpenRuntimeDirectory", false, true,
     [](const std::string& base) {
       const std::string dir = base + "/open";
       ::mkdir(dir.c_str(), 0700);
       ::chmod(dir.c_str(), 0777);
       return AsRuntime(dir);
     },
     "Das Laufzeitverzeichnis %1 hat den Modus 0777 statt 0700."},
    {"LinkedRuntimeDirectory", false, true,
     [](const std::string& base) {
       (void)!::symlink((base + "/run").c_str(), (base + "/linked").c_str());
       return AsRuntime(base + "/linked");
     },
     "Das Laufzeitverzeichnis %1 ist ein symbolischer Verweis."},
    {"ForeignFallbackDirectory", true, true,
     [](const std::string& base) {
       ::unsetenv("XDG_RUNTIME_DIR");
       ::setenv("TMPDIR", base.c_str(), 1);
       // With XDG_RUNTIME_DIR unset, the expected fallback is a per-user directory under TMPDIR,
       // named with the effective user id and owned here by nobody.
       return OwnedByNobody(base + "/nudgel-" + std::to_string(::geteuid()));
     },
     "Das Laufzeitverzeichnis %1 gehört einem anderen Benutzer."},
    {"LinkAtTheSocket", false, false,
     [](const std::string& base) {
       // Someone else's socket, where the holder's would be (the fd stays open for the test).
       const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
       sockaddr_un address = {};
       address.sun_family = AF_UNIX;
       const std::string elsewhere = base + "/elsewhere.socket";
       std::strcpy(address.sun_path, elsewhere.c_str());
       (void)!::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
       (void)!::listen(fd, 4);
       // The link goes where a holder in this process would put its socket; in this case the first
       // never listens, so the link stays.
       const std::string channel = base + "/run/nudgel-" + std::to_string(::getpid()) + ".socket";
       (void)!::symlink(elsewhere.c_str(), channel.c_str());
       return channel;
     },
     "%1 ist kein Socket dieses Benutzers."},
};

// Lets googletest print a Squat parameter by its Name.
void PrintTo(const Squat& squat, std::ostream* out) { *out << squat.Name; }

// The problem's text with its path in place of "%1".
std::string Named(std::string problem, const std::string& path) { return problem.replace(problem.find("%1"), 2, path); }

class SingleInstanceSquats : public SingleInstance, public ::testing::WithParamInterface<Squat> {};

// The first start holds the lock, and the second finds it held. The second's Ask must answer
// Refused and name both the file and the spoiled path, and no request may reach the first.
TEST_P(SingleInstanceSquats, AStartNeverTrustsItAndSaysWhy) {
  if (GetParam().NeedsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to make a directory of another user's";
  // Prepare gets the base as an absolute path, so the paths it returns do not depend on the
  // working directory.
  const std::string named = GetParam().Prepare(std::filesystem::absolute(FDir.Path("")).string());
  const std::string ini = FDir.Path("tasks/nudgel.Ini");
  TSingleInstance first(ini);
  ASSERT_STREQ(StateName(first.TryLock().State), "taken");
  if (GetParam().InTheDirectory) first.ListenForRequests([](TRequest) { ADD_FAILURE() << "a request came"; });
  TSingleInstance second(ini);
  ASSERT_STREQ(StateName(second.TryLock().State), "held by this user");
  const TRequestResult answer = second.Ask(TRequest::Show);
  EXPECT_EQ(answer.State, TRequestState::Refused);
  EXPECT_EQ(answer.Text, "Die INI-Datei " + ini +
                             " wird bereits von einem anderen Nudgel benutzt, das nicht erreichbar ist. " +
                             Named(GetParam().Problem, named));
  if (GetParam().InTheDirectory) {
    // Only names ending in .socket count. In the directory cases, the first must not have listened
    // in the spoiled directory.
    std::vector<std::string> sockets = Entries(named);
    std::erase_if(sockets, [](const std::string& entry) { return !entry.ends_with(".socket"); });
    EXPECT_EQ(sockets, std::vector<std::string>()) << "the first listened in it";
  }
}

INSTANTIATE_TEST_SUITE_P(Each, SingleInstanceSquats, ::testing::ValuesIn(kSquats),
                         [](const auto& each) { return std::string(each.param.Name); });

}  // namespace
