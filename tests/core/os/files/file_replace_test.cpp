// The save's own files keep the user's privacy, and a file no rename can
// replace (a bind mount) is written in place.
#include "core/os/files/file_replace.h"
#include "support/in_child.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Keeps the permission bits together with the setuid, setgid and sticky bits (07777) and drops the
// file type; a failed stat records a test failure and yields 0 from the zeroed struct.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The umask of the test, for a while.
struct TUmask {
  // ::umask returns the mask it replaces, so the constructor saves it and the destructor puts it
  // back once the test's cases are done.
  mode_t Before;
  explicit TUmask(mode_t mask) : Before(::umask(mask)) {}
  ~TUmask() { ::umask(Before); }
};

// Under umask 022 each case traces as follows: asking 0666 makes 0666 & ~022 = 0644, asking 0640
// keeps 0640 because no bit of it is in the mask, and with nothing to copy the call is given 0600.
TEST(FileReplace, AFileMadeAnewIsNoMoreOpenThanAsked) {
  const TUmask mask(022);
  const struct {
    const char* Name;
    std::optional<mode_t> Asked;
    mode_t Made;
  } cases[] = {
      {"nothing to copy", std::nullopt, 0600},
      {"the file's own mode", 0640, 0640},
      {"less the umask", 0666, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::string path = dir.Path("new.Ini");
    // An empty expected stamp goes with the path having no file yet.
    const std::optional<FileStamp> none;
    std::optional<FileStamp> written;
    std::string reason;
    // The two calls differ only in the mode passed: the asked one, or 0600 when there is none.
    ASSERT_TRUE(c.Asked ? ReplaceFileContents(path, "[Tasks]\n", &reason, &none, nullptr, {}, *c.Asked, &written)
                        : ReplaceFileContents(path, "[Tasks]\n", &reason, &none, nullptr, {}, 0600, &written))
        << reason;
    EXPECT_EQ(ModeOf(path), c.Made);
    EXPECT_EQ(written, StampOf(path)) << "the stamp of the file written";
  }
}

TEST(FileReplace, NoNewFileGoesIntoADirectoryOfAnotherUserThatOthersMayWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  TempDir dir;
  const std::string taken = dir.Path("taken");
  ASSERT_TRUE(MakeDirectory(taken, 0777));
  ASSERT_TRUE(SetMode(taken, 0777));
  // Only root may chown; this hands the directory to a different uid and group while leaving it
  // writable by everyone.
  ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
  std::string reason;
  EXPECT_FALSE(ReplaceFileContents(taken + "/nudgel.Ini", "[Tasks]\n", &reason));
  EXPECT_EQ(reason, "Das Verzeichnis gehört einem anderen Benutzer, der auch die neue Datei nehmen könnte");
  // Besides the refusal and its reason, nothing may be left in the directory, neither a temporary
  // file nor a journal.
  EXPECT_EQ(Entries(taken), std::vector<std::string>{});
  // The same save succeeds once the directory belongs to root, the test's own user, so the refusal
  // above came from the owner alone.
  ASSERT_EQ(::chown(taken.c_str(), 0, 0), 0);
  ASSERT_TRUE(ReplaceFileContents(taken + "/nudgel.Ini", "[Tasks]\n", &reason)) << "root's own: " << reason;
}

// A rename onto a mount point fails with EBUSY: the file is written in
// place, under its journal, and the file the mount shows holds the bytes.
TEST(FileReplace, ABindMountedFileIsWrittenInPlace) {
  TempDir dir;
  const std::string real = dir.Path("real.Ini"), shown = dir.Path("nudgel.Ini");
  WriteFile(real, "[Tasks]\nTaskCount=0\n");
  WriteFile(shown, "");
  const std::string seen = InChild([&]() -> std::string {
    // A result starting with "skip: " tells the test below that the environment allows no
    // namespace or bind mount; any other string is the save's outcome.
    if (::unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace: ") + std::strerror(errno);
    // Making / recursively private before the bind mount keeps that mount from propagating out of
    // the new namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(real.c_str(), shown.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return std::string("skip: no bind mount: ") + std::strerror(errno);
    // The stamp read just before the save stands for the file as last seen, so the save finds it
    // unchanged.
    const std::optional<FileStamp> read = StampOf(shown);
    std::string reason;
    bool changed = false;
    return ReplaceFileContents(shown, "[Tasks]\nTaskCount=1\n", &reason, &read, &changed) ? "saved" : reason;
  });
  if (seen.starts_with("skip: ")) GTEST_SKIP() << seen.substr(6);
  EXPECT_EQ(seen, "saved");
  // The write went through the mount into real.Ini's inode, so the parent sees the new bytes
  // there.
  EXPECT_EQ(ReadFile(real), "[Tasks]\nTaskCount=1\n");
  EXPECT_EQ(Entries(dir.Path("")), (std::vector<std::string>{"nudgel.Ini", "real.Ini"})) << "no journal, no new file";
}

}  // namespace
