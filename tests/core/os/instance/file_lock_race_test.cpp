// The lock re-checks after its flock that the path still names the file it
// locked: a file renamed over the path in between (another program's save)
// is locked anew, so that a later start meets the lock on the file the
// path names now. The race is forced by the test's own flock
// (support/flock_race.h).
#include "core/os/instance/file_lock.h"
#include "support/flock_race.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Whether another process finds the file at the path locked.
bool LockedForOthers(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileLockRace, AFileRenamedOverThePathBeforeTheFlockIsLockedAnew) {
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini");
  const std::string saved = dir.Path("nudgel.Ini.saved");
  Write(path, "[Tasks]\nTaskCount=0\n");
  Write(saved, "[Tasks]\nTaskCount=1\nDate0=1.1.2030\nMessage0=neu\nEnabled0=1\n");
  struct stat replacement {};
  ASSERT_EQ(::stat(saved.c_str(), &replacement), 0);

  TFileLock lock(path);
  ArmFlockRace(saved, path);
  const TFileLockAttempt taken = lock.Take(TRuntimeDirectory{dir.Path(""), {}});
  ASSERT_TRUE(FlockRaceDone()) << "the rename came between the open and the flock";
  EXPECT_EQ(taken.State, TFileLockState::Taken);
  EXPECT_EQ(taken.Inode, replacement.st_ino) << "the lock is on the file the path names now";
  EXPECT_TRUE(LockedForOthers(path));
}

}  // namespace
