#include "core/session/user_timer.h"
#include "support/temp_dir.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
using namespace std::chrono;

// A runtime directory of the test's own with a manager's socket that
// listens, and systemd-run and systemctl on PATH, which write down their
// calls and then do what the test says.
class StandInManager : public testing::Test {
 protected:
  StandInManager() {
    // Only variables that were set get recorded, and the destructor puts back just those.
    for (const char* name : {"PATH", "XDG_RUNTIME_DIR"})
      if (const char* value = std::getenv(name)) FBefore.emplace_back(name, value);
    MakeDirectory(FDir.Path("runtime"), 0700);
    MakeDirectory(FDir.Path("runtime/systemd"), 0700);
    MakeDirectory(FDir.Path("bin"));
    // A bound, listening Unix socket at runtime/systemd/private lets a connect succeed, which is
    // how a running manager looks; closing it leaves the socket file but refuses connects.
    FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most sizeof - 1 bytes into the zeroed address keeps its final zero byte as the
    // terminator.
    std::strncpy(address.sun_path, FDir.Path("runtime/systemd/private").c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(FSocket, 8), 0);
    // Both tools succeed by default; a test replaces an answer with Answer to make a tool fail or
    // hang.
    Answer("systemd-run", "exit 0");
    Answer("systemctl", "exit 0");
    ::setenv("PATH", (FDir.Path("bin") + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", FDir.Path("runtime").c_str(), 1);
  }
  ~StandInManager() override {
    ::close(FSocket);
    for (const auto& [name, value] : FBefore) ::setenv(name.c_str(), value.c_str(), 1);
  }

  // The script appends one line per call, "tool args", to the calls file, then runs the given
  // shell text, so Calls holds every call in order.
  void Answer(const std::string& tool, const std::string& then) {
    const std::string path = FDir.Path("bin/" + tool);
    WriteFile(path, "#!/bin/sh\necho \"" + tool + " $*\" >> '" + FDir.Path("calls") + "'\n" + then + "\n");
    SetMode(path, 0755);
  }
  std::string Calls() const {
    const std::string calls = ReadFile(FDir.Path("calls"));
    // ReadFile yields "<missing>" for an absent file, so no call at all reads as "".
    return calls == "<missing>" ? "" : calls;
  }
  // Each unit name shares the prefix nudgel-due-test-, which is the prefix DisarmUserTimers is
  // given below.
  static UserTimer Timer(const std::string& stamp, sys_seconds at) {
    return {"nudgel-due-test-",   "nudgel-due-test-" + stamp, "whenever", at,
            {"LANG=de_DE.UTF-8"}, {"/x/nudgel", "CHECKONLY"}};
  }

  TempDir FDir;
  int FSocket = -1;
  std::vector<std::pair<std::string, std::string>> FBefore;
};

// Whole seconds one hour ahead, shared by every test.
const sys_seconds kSoon = floor<seconds>(system_clock::now()) + hours(1);

TEST_F(StandInManager, ArmsThenStopsTheOneBeforeAndArmsNothingTwice) {
  EXPECT_TRUE(UserManagerRuns());
  EXPECT_EQ(ArmUserTimer(Timer("a", kSoon)), TArming::Armed);
  EXPECT_EQ(Calls(),
            "systemd-run --user --quiet --no-block --collect --unit=nudgel-due-test-a --on-calendar=whenever "
            "--timer-property=AccuracySec=1s --timer-property=RemainAfterElapse=no --setenv=LANG=de_DE.UTF-8 -- "
            "/x/nudgel CHECKONLY\n");
  // Arming the very same timer again is AlreadyArmed.
  EXPECT_EQ(ArmUserTimer(Timer("a", kSoon)), TArming::AlreadyArmed);
  // Arming b replaces a: the last call stops a's .timer unit, after b was started.
  EXPECT_EQ(ArmUserTimer(Timer("b", kSoon + hours(1))), TArming::Armed);
  const std::string calls = Calls();
  EXPECT_TRUE(calls.ends_with("systemctl --user --quiet --no-block stop nudgel-due-test-a.timer\n")) << calls;
  DisarmUserTimers("nudgel-due-test-");
  EXPECT_TRUE(Calls().ends_with("systemctl --user --quiet --no-block stop nudgel-due-test-b.timer\n")) << Calls();
  const std::string before = Calls();
  // A second disarm with nothing armed makes no call.
  DisarmUserTimers("nudgel-due-test-");
  EXPECT_EQ(Calls(), before) << "nothing armed: nothing to stop";
}

// What was armed stays unless its replacement was armed.
TEST_F(StandInManager, ATimerTheManagerRefusesStopsNothing) {
  EXPECT_EQ(ArmUserTimer(Timer("a", kSoon)), TArming::Armed);
  // The manager now refuses to start a transient unit, so arming b fails.
  Answer("systemd-run", "echo 'Failed to start transient timer unit' >&2; exit 1");
  EXPECT_EQ(ArmUserTimer(Timer("b", kSoon)), TArming::Failed);
  // A failed start stops nothing, not even a, which was armed before.
  EXPECT_EQ(Calls().find("systemctl"), std::string::npos) << Calls();
  Answer("systemd-run", "exit 0");
  EXPECT_EQ(ArmUserTimer(Timer("a", kSoon)), TArming::AlreadyArmed) << "a is what is armed";
}

// A manager that never answers holds the arming for a second at most, and
// the call it gave up on is ended.
TEST_F(StandInManager, AManagerThatNeverAnswersHoldsNoOneUp) {
  // The script records its own pid and then execs sleep, so that pid is the hanging process
  // itself.
  Answer("systemd-run", "echo $$ > '" + FDir.Path("pid") + "'; exec sleep 3600");
  const auto began = steady_clock::now();
  EXPECT_EQ(ArmUserTimer(Timer("a", kSoon)), TArming::Failed);
  // A wide bound: the arming only has to return rather than wait out the hour-long sleep.
  EXPECT_LT(steady_clock::now() - began, seconds(30)) << "the arming returned";
  const pid_t pid = std::atoi(ReadFile(FDir.Path("pid")).c_str());
  ASSERT_GT(pid, 0);
  // Signal 0 only probes whether the process still exists.
  EXPECT_NE(::kill(pid, 0), 0) << "the call it gave up on still runs";
}

TEST_F(StandInManager, NoOneAnsweringOnTheSocketIsNoManager) {
  ::close(FSocket);  // the socket file stays, as a manager that ended leaves it
  FSocket = -1;
  EXPECT_FALSE(UserManagerRuns());
  EXPECT_EQ(ArmUserTimer(Timer("a", kSoon)), TArming::NoManager);
  EXPECT_EQ(Calls(), "");
}

TEST_F(StandInManager, AProcessWhoseManagerIsStoppingArmsNothing) {
  // Once ArmNoMoreTimers has run, arming returns Off without calling any tool.
  ArmNoMoreTimers();
  EXPECT_EQ(ArmUserTimer(Timer("a", kSoon)), TArming::Off);
  EXPECT_EQ(Calls(), "");
}

}  // namespace
