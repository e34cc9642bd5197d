// Who besides the user may write a directory: its owner, a group with
// another member, an ACL entry of another user or such a group, everyone.
// The group database is a table here; tests/e2e/shared_directories_e2e.py
// meets real users, groups and ACLs.
#include "core/os/files/directory_writers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <string>

namespace {

constexpr uid_t kUser = 1000, kOther = 1001;
constexpr gid_t kPrivate = 1000;  // the user's own group, no one else in it
constexpr gid_t kShared = 2000;   // the user's group too, but bob is in it
constexpr gid_t kForeign = 3000;  // bob's group

bool GroupHasOthers(gid_t group, uid_t user) {
  EXPECT_EQ(user, kUser);
  return group != kPrivate;
}

using Tag = TAclEntry::TTag;

std::vector<TAclEntry> Acl(std::initializer_list<TAclEntry> entries) { return entries; }

// The common part of every ACL: the owner may write, everyone else reads.
std::vector<TAclEntry> With(std::initializer_list<TAclEntry> more, bool groupWrites = false) {
  std::vector<TAclEntry> acl = {{Tag::UserObj, true, 0}, {Tag::GroupObj, groupWrites, 0}, {Tag::Other, false, 0}};
  acl.insert(acl.end(), more);
  return acl;
}

TEST(DirectoryWriters, WhoMayWriteBesidesTheUser) {
  const struct {
    const char* Name;
    TDirectoryAccess Access;
    bool Others;
  } cases[] = {
      {"the user's own, 0755", {kUser, kPrivate, S_IFDIR | 0755, {}, false}, false},
      {"the user's own, 0700", {kUser, kShared, S_IFDIR | 0700, {}, false}, false},
      {"root's, 0755", {0, 0, S_IFDIR | 0755, {}, false}, false},
      {"another user's, even 0555", {kOther, kPrivate, S_IFDIR | 0555, {}, false}, true},
      {"everyone may write", {kUser, kPrivate, S_IFDIR | 0777, {}, false}, true},
      {"/tmp: everyone, sticky", {0, 0, S_IFDIR | 01777, {}, false}, true},
      {"group-writable, the user alone in the group", {kUser, kPrivate, S_IFDIR | 0775, {}, false}, false},
      {"group-writable, the user's own group with bob in it (2775)",
       {kUser, kShared, S_IFDIR | 02775, {}, false},
       true},
      {"group-writable, bob's group", {kUser, kForeign, S_IFDIR | 0775, {}, false}, true},
      {"a group with others that may not write", {kUser, kShared, S_IFDIR | 0755, {}, false}, false},
      {"ACL: bob may write",
       {kUser, kPrivate, S_IFDIR | 0775, With({{Tag::User, true, kOther}, {Tag::Mask, true, 0}}), false},
       true},
      {"ACL: bob may read only",
       {kUser, kPrivate, S_IFDIR | 0755, With({{Tag::User, false, kOther}, {Tag::Mask, true, 0}}), false},
       false},
      {"ACL: bob may write, the mask says no",
       {kUser, kPrivate, S_IFDIR | 0755, With({{Tag::User, true, kOther}, {Tag::Mask, false, 0}}), false},
       false},
      {"ACL: an entry for the user alone",
       {kUser, kPrivate, S_IFDIR | 0775, With({{Tag::User, true, kUser}, {Tag::Mask, true, 0}}), false},
       false},
      {"ACL: an entry for root",
       {kUser, kPrivate, S_IFDIR | 0775, With({{Tag::User, true, 0}, {Tag::Mask, true, 0}}), false},
       false},
      {"ACL: a group with bob in it may write",
       {kUser, kPrivate, S_IFDIR | 0775, With({{Tag::Group, true, kForeign}, {Tag::Mask, true, 0}}), false},
       true},
      {"ACL: a group of the user alone may write",
       {kUser, kForeign, S_IFDIR | 0775, With({{Tag::Group, true, kPrivate}, {Tag::Mask, true, 0}}), false},
       false},
      {"ACL: the owning group may write and has bob",
       {kUser, kShared, S_IFDIR | 0775, With({{Tag::User, false, kOther}, {Tag::Mask, true, 0}}, true), false},
       true},
      {"ACL: the mode's group bits are the mask, the owning group with bob may not write",
       {kUser, kShared, S_IFDIR | 0775, With({{Tag::Group, true, kPrivate}, {Tag::Mask, true, 0}}, false), false},
       false},
      {"ACL: everyone may write",
       {kUser, kPrivate, S_IFDIR | 0755,
        Acl({{Tag::UserObj, true, 0}, {Tag::GroupObj, false, 0}, {Tag::Other, true, 0}}), false},
       true},
      {"an ACL that cannot be read", {kUser, kPrivate, S_IFDIR | 0755, {}, true}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(OtherUsersMayWrite(c.Access, kUser, GroupHasOthers), c.Others) << c.Name;
}

// The attribute as the kernel writes it: version 2, then tag, permissions, id, little-endian.
std::string Attribute(std::initializer_list<std::array<unsigned, 3>> entries, unsigned version = 2) {
  std::string bytes;
  const auto put = [&](unsigned value, int width) {
    for (int i = 0; i < width; ++i) bytes += char((value >> (8 * i)) & 0xFF);
  };
  put(version, 4);
  for (const auto& [tag, perm, id] : entries) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return bytes;
}

TEST(DirectoryWriters, TheAclAttributeAsTheKernelKeepsIt) {
  const auto acl = ParseAccessAcl(Attribute({{0x01, 7, 0xFFFFFFFF},
                                             {0x02, 7, 1001},
                                             {0x04, 5, 0xFFFFFFFF},
                                             {0x08, 2, 3000},
                                             {0x10, 7, 0xFFFFFFFF},
                                             {0x20, 5, 0xFFFFFFFF}}));
  ASSERT_TRUE(acl);
  ASSERT_EQ(acl->size(), 6u);
  const std::vector<std::pair<Tag, bool>> expected = {{Tag::UserObj, true}, {Tag::User, true}, {Tag::GroupObj, false},
                                                      {Tag::Group, true},   {Tag::Mask, true}, {Tag::Other, false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*acl)[i].Tag, expected[i].first) << i;
    EXPECT_EQ((*acl)[i].Write, expected[i].second) << i;
  }
  EXPECT_EQ((*acl)[1].Id, 1001u);
  EXPECT_EQ((*acl)[3].Id, 3000u);

  EXPECT_FALSE(ParseAccessAcl(Attribute({{0x01, 7, 0}}, 1))) << "another version";
  EXPECT_FALSE(ParseAccessAcl(Attribute({{0x40, 7, 0}}))) << "an unknown tag";
  EXPECT_FALSE(ParseAccessAcl(Attribute({{0x01, 7, 0}}).substr(0, 7))) << "cut short";
  EXPECT_FALSE(ParseAccessAcl("")) << "empty";
}

// Who may write a parent may move the directory away and put another in
// its place: up to the first directory only root may write, a parent
// counts; a sticky one (as /tmp) not where the entry on the way is the user's.
TEST(DirectoryWriters, AParentOthersMayWriteMakesTheDirectoryShared) {
  const struct {
    const char* Name;
    unsigned ParentMode;
    bool Shared;
  } cases[] = {
      {"a parent everyone may write", 0777, true},
      {"a sticky parent", 01777, false},
      {"a parent of the user's alone", 0755, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::string parent = dir.Path("parent"), own = dir.Path("parent/own/deeper");
    ASSERT_TRUE(MakePath(own));
    ASSERT_TRUE(SetMode(dir.Path("parent/own"), 0700) && SetMode(own, 0700));
    ASSERT_TRUE(SetMode(parent, c.ParentMode));
    EXPECT_EQ(OthersMayWrite(own), c.Shared) << "two levels down";
    EXPECT_EQ(OthersMayWrite(dir.Path("parent/own")), c.Shared);
    EXPECT_EQ(OthersMayWrite(dir.Path("parent/own/../own/deeper")), c.Shared) << "the path as the system resolves it";
    ASSERT_TRUE(SetMode(parent, 0700));
  }
}

TEST(DirectoryWriters, TheSystemsOwnDirectories) {
  // Only what holds on every machine: everyone may write /tmp, no one but
  // root may write /; a missing directory is left to the open that follows.
  EXPECT_TRUE(OthersMayWrite("/tmp"));
  EXPECT_FALSE(OthersMayWrite("/"));
  EXPECT_FALSE(OthersMayWrite("/no/such/directory"));
}

}  // namespace
