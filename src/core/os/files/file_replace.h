#pragma once
// Gives a file new contents and keeps what the file is: its owner and group
// (where the system permits), mode, ACLs and other extended attributes, its
// hard links, and a symbolic link, which is written through to its target.
//
// Where a new file beside the target can carry all of that, the new
// contents go into it and it is renamed over the target in one step. The
// new file is made private (0600) and given the target's owner, group,
// attributes and mode before any byte goes into it. Otherwise (a second
// hard link; a group, ACL or attribute the new file cannot be given; a
// directory that takes no new file; a name no rename can replace, as a
// bind-mounted file's) the target is written in place under a
// rollback journal (see save_journal.h), and a failure puts the old bytes
// back. Either way the file is the old one or the new one, also after a
// crash, and a file that did not exist stays absent on failure.
//
// Only a regular file is written; a file without write permission for the
// user stays as it is, also for root; in a directory that others may write
// neither a link nor a file of another user is followed (file_target.h).
#include "file_stamp.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the save tells the holder of the file's lock: the new file, just
// before it is renamed over the target, so that the lock (a flock on the
// old inode) can take the new one too and stay with the name
// (TSingleInstance::FollowReplacement).
using TNewFileHook = std::function<void(const std::string& target, int newFileFd)>;

// The path as the system holds it (bytes). Returns false on failure, with
// the reason (the failing call's, or the program's own words).
//
// With `unchangedSince`, the file must still be as that stamp says (none:
// still absent) when its bytes are replaced; where another program changed
// it meanwhile nothing is written, and `changed` is set. The stamp is
// looked at again right before the rename, so what another program wrote
// while the new bytes were made is not written over. `beforeRename`, where
// given, is told of a new file before it takes the target's place. A file
// made anew gets newFileMode at most (less the umask); `written`, where
// given, gets the stamp of the file the bytes went into, which another
// program may have put a file of its own in place of right after.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason = nullptr,
                         const std::optional<FileStamp>* unchangedSince = nullptr, bool* changed = nullptr,
                         const TNewFileHook& beforeRename = {}, mode_t newFileMode = 0600,
                         std::optional<FileStamp>* written = nullptr);

// The new files of saves that were killed before their rename, beside the
// file the path names: the user's own regular files of that name pattern.
// For a start that holds the file's lock (no save of it can be running).
void RemoveLeftoverSaves(const std::string& path);

// A write past the file size limit (ulimit -f) fails with EFBIG instead of
// ending the program by SIGXFSZ. Every save calls it.
void IgnoreFileSizeSignal();
