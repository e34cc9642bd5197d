// The directory the program keeps the user's file in is the user's alone.
#include "core/os/files/directories.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat examines a symbolic link itself; the 07777 mask keeps the setuid, setgid and sticky bits,
// so an expected 0700 rules them out as well.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(PrivateDirectory, MadeOrFoundItIsTheUsersAlone) {
  TempDir dir;
  std::string reason;
  const std::string made = dir.Path("data/nudgel");
  // The parent data does not exist yet; the call makes it as well and accepts the trailing slash.
  ASSERT_TRUE(MakePrivateDirectory(made + "/", &reason)) << reason;
  EXPECT_EQ(ModeOf(made), 0700);
  ASSERT_TRUE(SetMode(made, 0755));
  // Found again with mode 0755, the caller's own directory is tightened rather than refused.
  ASSERT_TRUE(MakePrivateDirectory(made, &reason)) << reason;
  EXPECT_EQ(ModeOf(made), 0700) << "an own directory found open is made private";
}

TEST(PrivateDirectory, AnythingButAnOwnDirectoryIsRefused) {
  TempDir dir;
  const std::string link = dir.Path("nudgel");
  ASSERT_TRUE(MakeDirectory(dir.Path("elsewhere")));
  // A symbolic link is refused, though it leads to a directory the caller owns.
  ASSERT_TRUE(Link(dir.Path("elsewhere"), link));
  std::string reason;
  EXPECT_FALSE(MakePrivateDirectory(link, &reason));
  EXPECT_EQ(reason, "Das Verzeichnis " + link +
                        " gehört einem anderen Benutzer oder ist keines; Nudgel legt dort keine INI-Datei an und "
                        "liest keine");
}

// An empty nudgel/ another user made in a data directory everyone may write.
TEST(PrivateDirectory, ADirectoryAnotherUserMadeIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  TempDir dir;
  const std::string squatted = dir.Path("nudgel");
  ASSERT_TRUE(MakeDirectory(squatted, 0777));
  ASSERT_TRUE(SetMode(squatted, 0777));
  // Hands the directory to uid and gid 65534, so it is not the caller's.
  ASSERT_EQ(::chown(squatted.c_str(), 65534, 65534), 0);
  std::string reason;
  EXPECT_FALSE(MakePrivateDirectory(squatted, &reason));
  EXPECT_NE(reason.find("gehört einem anderen Benutzer"), std::string::npos) << reason;
  // Refused without change: the mode is not tightened and nothing is put inside.
  EXPECT_EQ(ModeOf(squatted), 0777) << "left as it is";
  EXPECT_EQ(Entries(squatted), std::vector<std::string>{});
}

}  // namespace
