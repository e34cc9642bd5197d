/*
 * Tests TSingleInstance with real processes and threads. TryLock claims a lock for an INI file,
 * and a lock counts as the same for any path naming that file. The holder frees it when destroyed
 * or killed. After ListenForShowRequests, the holder answers AskRunningToShow from later starts
 * through the Qt event loop. So those tests ask from another thread while the main thread runs
 * ProcessEventsUntil. The fixture gives each test its own XDG_RUNTIME_DIR, two INI files and a
 * symlink to one of them.
 */
#include "platform/os/single_instance.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Each test has a runtime directory of its own, as each session has.
class SingleInstance : public ::testing::Test {
 protected:
  // The previous XDG_RUNTIME_DIR is kept so the destructor can put it back for the next test.
  SingleInstance() : FSavedRuntime(qgetenv("XDG_RUNTIME_DIR")) {
    QDir().mkpath(FDir.Path("run"));
    // Owner-only access, mode 0700, as a session's runtime directory has.
    QFile::setPermissions(FDir.Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FDir.Path("run")));
    QDir().mkpath(FDir.Path("tasks"));
    WriteFile(FDir.Path("tasks/nudgel.Ini"), "[Tasks]\nTaskCount=0\n");
    WriteFile(FDir.Path("tasks/other.Ini"), "[Tasks]\nTaskCount=0\n");
    QFile::link(FDir.Path("tasks/nudgel.Ini"), FDir.Path("link.Ini"));
  }
  ~SingleInstance() override { qputenv("XDG_RUNTIME_DIR", FSavedRuntime); }

  // Runs the event loop until the count is reached, for at most 10 s.
  static void ProcessEventsUntil(const int& count, int wanted) {
    // The count is read by reference, so a handler that increments it ends the wait.
    const QDeadlineTimer deadline(10000);
    while (count < wanted && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }

  TempDir FDir;
  QByteArray FSavedRuntime;
};

// Meet means both paths name one file, so the second TryLock must fail.
struct FilePair {
  const char* First;
  const char* Second;
  bool Meet;
};

class SingleInstanceFiles : public SingleInstance, public ::testing::WithParamInterface<FilePair> {};

TEST_P(SingleInstanceFiles, ASecondStartMeetsTheFirstOnlyOnTheSameFile) {
  TSingleInstance first(FDir.Path(GetParam().First));
  ASSERT_TRUE(first.TryLock());
  TSingleInstance second(FDir.Path(GetParam().Second));
  EXPECT_EQ(second.TryLock(), !GetParam().Meet);
}

// Symlinks, "." and ".." segments, and a file that does not exist yet all resolve to the same
// lock. Another file, a name in other letter case or another new file do not.
INSTANTIATE_TEST_SUITE_P(Each, SingleInstanceFiles,
                         ::testing::Values(FilePair{"tasks/nudgel.Ini", "tasks/nudgel.Ini", true},
                                           FilePair{"tasks/nudgel.Ini", "link.Ini", true},
                                           FilePair{"tasks/nudgel.Ini", "tasks/../tasks/./nudgel.Ini", true},
                                           FilePair{"tasks/new.Ini", "tasks/../tasks/new.Ini", true},
                                           FilePair{"tasks/nudgel.Ini", "tasks/other.Ini", false},
                                           FilePair{"tasks/nudgel.Ini", "tasks/NUDGEL.Ini", false},
                                           FilePair{"tasks/nudgel.Ini", "tasks/new.Ini", false}));

TEST_F(SingleInstance, TheLockIsFreeOnceTheFirstEnds) {
  auto first = std::make_unique<TSingleInstance>(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_TRUE(first->TryLock());
  TSingleInstance second(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_FALSE(second.TryLock());
  // Destroying the holder frees the lock for a start that already failed once.
  first.reset();
  EXPECT_TRUE(second.TryLock());
}

TEST_F(SingleInstance, AKilledProgramLeavesNoLockAndNoSocketInTheWay) {
  // The child writes one byte only after it has tried the lock and started listening. Reading it
  // keeps the parent from testing too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const QString ini = FDir.Path("tasks/nudgel.Ini");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int argc = 1;
    char name[] = "child";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TSingleInstance held(ini);
    const char locked = held.TryLock() ? 'y' : 'n';
    held.ListenForShowRequests([] {});
    (void)!::write(ready[1], &locked, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char locked = 0;
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(locked, 'y');
  TSingleInstance next(ini);
  // SIGKILL runs no destructor. Yet the lock must come free, and a new listener must work where
  // the killed one listened.
  EXPECT_FALSE(next.TryLock()) << "the child holds the lock";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(next.TryLock());

  int argc = 1;
  char name[] = "parent";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  int shown = 0;
  next.ListenForShowRequests([&shown] { ++shown; });
  TShowRequest answer = TShowRequest::NoAnswer;
  // A fresh object asks from another thread while this one runs the event loop that delivers the
  // request.
  std::thread later([&] { answer = TSingleInstance(ini).AskRunningToShow(); });
  ProcessEventsUntil(shown, 1);
  later.join();
  EXPECT_EQ(answer, TShowRequest::Delivered);
  EXPECT_EQ(shown, 1);
}

TEST_F(SingleInstance, ASecondStartAsksTheFirstToShowItsWindow) {
  int argc = 1;
  char name[] = "first";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  TSingleInstance first(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_TRUE(first.TryLock());
  int shown = 0;
  first.ListenForShowRequests([&shown] { ++shown; });
  TShowRequest answers[2] = {TShowRequest::NoAnswer, TShowRequest::NoAnswer};
  std::thread later([&] {
    for (TShowRequest& answer : answers) {
      TSingleInstance second(FDir.Path("link.Ini"));
      // Taking the lock here would mean the first was not found; it is recorded as LockTaken and
      // fails the checks below.
      answer = second.TryLock() ? TShowRequest::LockTaken : second.AskRunningToShow();
    }
  });
  ProcessEventsUntil(shown, 2);
  later.join();
  EXPECT_EQ(answers[0], TShowRequest::Delivered);
  EXPECT_EQ(answers[1], TShowRequest::Delivered);
  EXPECT_EQ(shown, 2);
}

TEST_F(SingleInstance, ASecondStartTakesTheLockWhenTheFirstEndsWithoutListening) {
  // As a check at login that finds nothing due: it holds the lock, never
  // listens, and ends.
  auto first = std::make_unique<TSingleInstance>(FDir.Path("tasks/nudgel.Ini"));
  // The first holds the lock but never listens, and it is destroyed 300 ms after the second starts
  // asking.
  ASSERT_TRUE(first->TryLock());
  TSingleInstance second(FDir.Path("tasks/nudgel.Ini"));
  ASSERT_FALSE(second.TryLock());
  std::thread ending([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.reset();
  });
  // LockTaken means the asker took the lock itself once it came free. The third start failing
  // below proves it holds the lock.
  EXPECT_EQ(second.AskRunningToShow(), TShowRequest::LockTaken);
  ending.join();
  TSingleInstance third(FDir.Path("tasks/nudgel.Ini"));
  EXPECT_FALSE(third.TryLock()) << "the second holds the lock now";
}

}  // namespace
