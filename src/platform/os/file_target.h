#pragma once
// The file a path names, found and opened with care: only a regular file is
// read or written (a FIFO would hang the start, /dev/zero would fill the
// memory), and in a directory that others may write (/tmp, a shared
// folder) a symbolic link or a file of another user is not trusted, since
// anyone could have put it there.
#include "directory_writers.h"  // OthersMayWrite: who besides the user may put names there

#include <QString>

#include <sys/stat.h>

#include <optional>
#include <string>

// The directory part of a path ("." for none).
std::string DirectoryOf(const std::string& path);
// The last part of a path.
std::string BaseNameOf(const std::string& path);

// The path once every symbolic link is followed; the last link of a chain
// may point to a file that does not exist yet. Nothing, with the reason,
// on an error or an untrusted name on the way.
std::optional<std::string> ResolveFile(const std::string& path, QString* reason);

// The resolved file opened with flags (O_RDONLY or O_RDWR), never blocking
// and never through a link; -1, with the reason, for anything but a regular
// file. info gets the open file's status.
int OpenRegularFile(const std::string& target, int flags, struct stat& info, QString* reason);
