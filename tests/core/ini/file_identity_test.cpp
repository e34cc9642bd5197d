// A save keeps what the file is: owner and group, mode, ACL, extended
// attributes, a second hard link, a symbolic link written through.
#include "core/ini/ini_file.h"
#include "support/temp_dir.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace {

// kNew is kOld with the one key the tests write added to [Tasks].
const std::string kOld = "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=0\n";
const std::string kNew = "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=0\nMessage0=neu\n";

// An access ACL as the kernel stores it: user::rw- user:<id>:rw- group::r-- mask::rw- other::---.
std::string AclWithUser(uid_t id) {
  std::string blob;
  const auto put32 = [&](std::uint32_t v) {
    // Low byte first.
    for (int i = 0; i < 4; ++i) blob += char(v >> (8 * i) & 0xFF);
  };
  // Each entry is a 16-bit tag, a 16-bit permission and a 32-bit id, following the 32-bit value
  // put first.
  const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t who) {
    blob += char(tag & 0xFF), blob += char(tag >> 8);
    blob += char(perm & 0xFF), blob += char(perm >> 8);
    put32(who);
  };
  put32(2);
  entry(0x01, 6, 0xFFFFFFFF);
  entry(0x02, 6, id);
  entry(0x04, 4, 0xFFFFFFFF);
  entry(0x10, 6, 0xFFFFFFFF);
  entry(0x20, 0, 0xFFFFFFFF);
  return blob;
}

// Returns nullopt when getxattr fails, as it does for a missing attribute or a value over 256
// bytes.
std::optional<std::string> Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, std::size_t(size));
}

struct Case {
  const char* Name;
  bool SecondLink;
  bool OtherGroup;  // a group the user is not in (root only may give it)
  mode_t Mode;
  bool Acl;
  bool Attribute;
  bool ThroughSymlink;
};

const Case kCases[] = {
    {"a file of its own", false, false, 0640, false, false, false},
    {"mode 0600", false, false, 0600, false, false, false},
    {"a second hard link", true, false, 0644, false, false, false},
    {"an ACL entry", false, false, 0660, true, false, false},
    {"an extended attribute", false, false, 0644, false, true, false},
    {"another group", false, true, 0660, false, false, false},
    {"all at once, through a symbolic link", true, true, 0660, true, true, true},
};

TEST(FileIdentity, SaveKeepsWhatTheFileIs) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    if (c.OtherGroup && geteuid() != 0) continue;  // only root gives a file a group it is not in
    TempDir dir;
    const std::string path = dir.Path("nudgel.Ini");
    const std::string link = dir.Path("second.Ini");
    WriteFile(dir.Path("nudgel.Ini"), kOld);
    gid_t groupId = getegid();
    if (c.OtherGroup) {
      const struct group* staff = getgrnam("staff");
      // Without a staff group, a fixed id is used.
      groupId = staff ? staff->gr_gid : 50;
      ASSERT_EQ(chown(path.c_str(), geteuid(), groupId), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), c.Mode), 0);
    const std::string acl = AclWithUser(65534);
    // GTEST_SKIP ends the whole test, so the remaining cases go unchecked on such a file system.
    if (c.Acl && setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
      GTEST_SKIP() << "no ACLs on this file system";
    if (c.Attribute && setxattr(path.c_str(), "user.nudgel", "kept", 4, 0) != 0)
      GTEST_SKIP() << "no user attributes on this file system";
    if (c.SecondLink) {
      ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    }
    // The file is opened through the symlink when the case asks; every check reads the real name.
    const std::string opened = c.ThroughSymlink ? dir.Path("symlink.Ini") : dir.Path("nudgel.Ini");
    if (c.ThroughSymlink) {
      ASSERT_TRUE(Link(dir.Path("nudgel.Ini"), opened));
    }

    TIniFile ini(opened);
    ini.WriteString("Tasks", "Message0", "neu");
    ini.UpdateFile();

    EXPECT_EQ(ReadFile(dir.Path("nudgel.Ini")), kNew);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the permission and set-id bits are compared, with the file type masked off.
    EXPECT_EQ(info.st_mode & 07777, c.Mode);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_gid, groupId);
    // The ACL must come back byte for byte, or stay absent.
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), c.Acl ? std::optional(acl) : std::nullopt);
    EXPECT_EQ(Attribute(path, "user.nudgel"), c.Attribute ? std::optional<std::string>("kept") : std::nullopt);
    if (c.SecondLink) {
      EXPECT_EQ(info.st_nlink, 2u);
      EXPECT_EQ(ReadFile(dir.Path("second.Ini")), kNew) << "the second name shows the saved tasks";
    }
    if (c.ThroughSymlink) {
      // The link must still point at the real name and not be replaced by a regular file.
      EXPECT_TRUE(SymLinkTarget(opened) == dir.Path("nudgel.Ini"));
    }
    const std::vector<std::string> left = Entries(dir.Path("."));
    // One entry per name the case made, so no temporary file is left behind.
    EXPECT_EQ(left.size(), 1 + std::size_t(c.SecondLink) + std::size_t(c.ThroughSymlink)) << Joined(left);
  }
}

TEST(FileIdentity, AFileOfItsOwnIsReplacedInOneStep) {
  // A new file renamed over the old one: a reader never sees half a file.
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini");
  WriteFile(dir.Path("nudgel.Ini"), kOld);
  struct stat before {
  }, after{};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  TIniFile ini(dir.Path("nudgel.Ini"));
  ini.WriteString("Tasks", "Message0", "neu");
  ini.UpdateFile();
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // A new inode shows the old file was replaced rather than rewritten.
  EXPECT_NE(before.st_ino, after.st_ino);
}

TEST(FileIdentity, AFileWithASecondNameIsWrittenInPlace) {
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini");
  WriteFile(dir.Path("nudgel.Ini"), kNew);
  ASSERT_EQ(::link(path.c_str(), dir.Path("second.Ini").c_str()), 0);
  struct stat before {
  }, after{};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  TIniFile ini(dir.Path("nudgel.Ini"));
  // The content shrinks, so writing in place must also drop the old tail.
  ini.EraseSection("Settings");  // shorter than before: the rest is cut off
  ini.UpdateFile();
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // The same inode: renaming a new file over one name would leave the second name on the old
  // content, so the write goes into the existing file.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(ReadFile(dir.Path("second.Ini")), "[Tasks]\nTaskCount=0\nMessage0=neu\n");
}

}  // namespace
