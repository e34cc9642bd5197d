#pragma once
// Who besides the user may put names into a directory. Anyone who may is a
// way in: a symbolic link or a file planted there is not to be followed or
// trusted, and a name known in advance (a journal's) is not to be used
// there. Root may write everything anyway and is trusted, as the system is.
//
// Another user may write a directory that is theirs (its owner can always
// give themselves the right), one whose group may write and has a member
// besides the user (in the group database, or by its users' primary
// group), one whose access ACL gives write to another user or to such a
// group, or one that everyone may write.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of a POSIX access ACL as the kernel keeps it.
struct TAclEntry {
  enum class TTag { UserObj, User, GroupObj, Group, Mask, Other };
  TTag Tag = TTag::Other;
  bool Write = false;
  unsigned Id = 0;  // of a named user or group
};

// The entries of a system.posix_acl_access attribute; nothing when it is
// no well-formed ACL.
std::optional<std::vector<TAclEntry>> ParseAccessAcl(std::string_view attribute);

struct TDirectoryAccess {
  uid_t Owner = 0;
  gid_t Group = 0;
  mode_t Mode = 0;
  std::vector<TAclEntry> Acl;  // empty: the mode alone says who may write
  bool AclUnknown = false;     // there is one, but it cannot be read
};

// Whether a group has a member other than the user and root.
using TGroupHasOthers = std::function<bool(gid_t group, uid_t user)>;

// The rule above, on what the directory's status and ACL say.
bool OtherUsersMayWrite(const TDirectoryAccess& access, uid_t user, const TGroupHasOthers& groupHasOthers);

// The group database's answer: the group's listed members and the users
// whose primary group it is. An unknown group may have anyone in it.
bool GroupHasOtherMember(gid_t group, uid_t user);

// The rule for a directory of the system, for this process's user, and for
// each directory above it up to the first that only root may write: who
// may write a parent may move the directory away and put another in its
// place. A sticky parent (as /tmp) does not count where the entry on the
// way is the user's or root's: no one else may move that. False where the
// directory cannot be looked at: the open that follows finds out.
bool OthersMayWrite(const std::string& directory);
