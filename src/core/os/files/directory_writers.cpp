#include "directory_writers.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

// The kernel's layout: a little-endian version word, then entries of a
// 16-bit tag, 16-bit permissions and a 32-bit id (linux/posix_acl_xattr.h).
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHeader = 4, kAclEntry = 8;
constexpr unsigned kAclWrite = 2;

std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::optional<TAclEntry::TTag> TagOf(std::uint32_t tag) {
  switch (tag) {
    case 0x01: return TAclEntry::TTag::UserObj;
    case 0x02: return TAclEntry::TTag::User;
    case 0x04: return TAclEntry::TTag::GroupObj;
    case 0x08: return TAclEntry::TTag::Group;
    case 0x10: return TAclEntry::TTag::Mask;
    case 0x20: return TAclEntry::TTag::Other;
    default: return std::nullopt;
  }
}

bool Trusted(uid_t uid, uid_t user) { return uid == user || uid == 0; }

// A buffer large enough for the database's answer, grown while it says ERANGE.
template <typename Lookup>
bool WithBuffer(Lookup&& lookup) {
  std::vector<char> buffer(4096);
  for (;;) {
    const int error = lookup(buffer);
    if (error != ERANGE) return error == 0;
    if (buffer.size() > (std::size_t(1) << 24)) return false;
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::optional<std::vector<TAclEntry>> ParseAccessAcl(std::string_view attribute) {
  if (attribute.size() < kAclHeader || (attribute.size() - kAclHeader) % kAclEntry != 0) return std::nullopt;
  if (LittleEndian(attribute, 0, 4) != kAclVersion) return std::nullopt;
  std::vector<TAclEntry> entries;
  for (std::size_t at = kAclHeader; at < attribute.size(); at += kAclEntry) {
    const std::optional<TAclEntry::TTag> tag = TagOf(LittleEndian(attribute, at, 2));
    if (!tag) return std::nullopt;
    entries.push_back(
        {*tag, (LittleEndian(attribute, at + 2, 2) & kAclWrite) != 0, LittleEndian(attribute, at + 4, 4)});
  }
  return entries;
}

bool OtherUsersMayWrite(const TDirectoryAccess& access, uid_t user, const TGroupHasOthers& groupHasOthers) {
  if ((access.Mode & S_IWOTH) != 0 || access.AclUnknown) return true;
  if (!Trusted(access.Owner, user)) return true;
  if (access.Acl.empty()) return (access.Mode & S_IWGRP) != 0 && groupHasOthers(access.Group, user);
  // With an ACL the mask limits every entry but the owner's and everyone's;
  // the mode's group bits are the mask then, not the owning group's right.
  bool maskWrites = true;
  for (const TAclEntry& entry : access.Acl)
    if (entry.Tag == TAclEntry::TTag::Mask) maskWrites = entry.Write;
  for (const TAclEntry& entry : access.Acl) {
    switch (entry.Tag) {
      case TAclEntry::TTag::UserObj:
      case TAclEntry::TTag::Mask: break;
      case TAclEntry::TTag::Other:
        if (entry.Write) return true;
        break;
      case TAclEntry::TTag::User:
        if (entry.Write && maskWrites && !Trusted(uid_t(entry.Id), user)) return true;
        break;
      case TAclEntry::TTag::GroupObj:
        if (entry.Write && maskWrites && groupHasOthers(access.Group, user)) return true;
        break;
      case TAclEntry::TTag::Group:
        if (entry.Write && maskWrites && groupHasOthers(gid_t(entry.Id), user)) return true;
        break;
    }
  }
  return false;
}

bool GroupHasOtherMember(gid_t group, uid_t user) {
  std::vector<std::string> members;
  struct group entry {};
  struct group* found = nullptr;
  if (!WithBuffer([&](std::vector<char>& buffer) {
        const int error = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found);
        if (error == 0 && found)
          for (char** member = found->gr_mem; member && *member; ++member) members.emplace_back(*member);
        return error;
      }) ||
      !found)
    return true;
  for (const std::string& name : members) {
    struct passwd account {};
    struct passwd* known = nullptr;
    const bool looked = WithBuffer([&](std::vector<char>& buffer) {
      return ::getpwnam_r(name.c_str(), &account, buffer.data(), buffer.size(), &known);
    });
    // A member the user database does not know cannot be told from another user.
    if (!looked || !known || !Trusted(known->pw_uid, user)) return true;
  }
  // Those whose primary group it is are not listed as its members.
  bool other = false;
  ::setpwent();
  std::vector<char> buffer(16384);
  for (;;) {
    struct passwd account {};
    struct passwd* next = nullptr;
    const int error = ::getpwent_r(&account, buffer.data(), buffer.size(), &next);
    if (error == ERANGE && buffer.size() < (std::size_t(1) << 24)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || !next) break;
    if (next->pw_gid == group && !Trusted(next->pw_uid, user)) {
      other = true;
      break;
    }
  }
  ::endpwent();
  return other;
}

namespace {

// The rule for one directory, as its status and ACL say.
bool OthersMayWriteThis(const std::string& directory, const struct stat& info) {
  TDirectoryAccess access{info.st_uid, info.st_gid, info.st_mode, {}, false};
  std::string attribute(256, '\0');
  for (;;) {
    const ssize_t length = ::getxattr(directory.c_str(), "system.posix_acl_access", attribute.data(), attribute.size());
    if (length >= 0) {
      attribute.resize(std::size_t(length));
      if (auto entries = ParseAccessAcl(attribute))
        access.Acl = std::move(*entries);
      else
        access.AclUnknown = true;
      break;
    }
    if (errno == ERANGE) {
      const ssize_t needed = ::getxattr(directory.c_str(), "system.posix_acl_access", nullptr, 0);
      if (needed > 0 && std::size_t(needed) <= (std::size_t(1) << 20)) {
        attribute.assign(std::size_t(needed), '\0');
        continue;
      }
    }
    // No ACL, or a file system without them: the mode says it all.
    access.AclUnknown = errno != ENODATA && errno != ENOTSUP;
    break;
  }
  return OtherUsersMayWrite(access, ::geteuid(), GroupHasOtherMember);
}

std::string ParentOf(const std::string& directory) {
  const std::size_t slash = directory.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : directory.substr(0, slash);
}

}  // namespace

bool OthersMayWrite(const std::string& directory) {
  char* real = ::realpath(directory.c_str(), nullptr);
  if (!real) return false;
  std::string at = real;
  std::free(real);
  const uid_t user = ::geteuid();
  struct stat info {};
  if (::stat(at.c_str(), &info) != 0) return false;
  if (OthersMayWriteThis(at, info)) return true;
  for (;;) {
    // The system's from here up (root's alone), trusted as the system is;
    // for root itself every directory is its own, up to the root.
    if (at == "/" || (user != 0 && info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0)) return false;
    const struct stat child = info;
    at = ParentOf(at);
    if (::stat(at.c_str(), &info) != 0) return false;
    if (!OthersMayWriteThis(at, info)) continue;
    // Another user may write the parent, so may rename the directory away
    // and put one of their own in its place; only a sticky parent (as /tmp)
    // keeps an entry of the user's (or root's) to its owner.
    const bool sticky = (info.st_mode & S_ISVTX) != 0 && (info.st_uid == user || info.st_uid == 0);
    if (!sticky || (child.st_uid != user && child.st_uid != 0)) return true;
  }
}
