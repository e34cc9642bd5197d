#pragma once
// The file a path names, found and opened with care: only a regular file is
// read or written (a FIFO would hang the start, /dev/zero would fill the
// memory), and in a directory that others may write (/tmp, a shared
// folder) a symbolic link or a file of another user is not trusted, since
// anyone could have put it there. The read, the save and the lock all
// follow a path's links here, by this one rule.
#include "directory_writers.h"  // OthersMayWrite: who besides the user may put names there

#include <sys/stat.h>

#include <optional>
#include <string>

// The path once every symbolic link is followed; the last link of a chain
// may point to a file that does not exist yet. Nothing, with the reason,
// on an error or an untrusted name on the way (*untrusted then tells the
// latter).
std::optional<std::string> ResolveFile(const std::string& path, std::string* reason, bool* untrusted = nullptr);

// The resolved file opened with flags (O_RDONLY or O_RDWR), never blocking
// and never through a link; -1, with the reason, for anything but a regular
// file. info gets the open file's status.
int OpenRegularFile(const std::string& target, int flags, struct stat& info, std::string* reason);
