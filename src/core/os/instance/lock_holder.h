#pragma once
// Who holds a lock on a file: the system lists every flock in /proc/locks
// by device and inode, with the pid of the process that took it.
#include <sys/types.h>

#include <optional>
#include <string>

// The process holding an exclusive flock on the file, when the system names one.
std::optional<pid_t> FlockHolder(dev_t device, ino_t inode);
// The real user of a running process (from /proc/<pid>/status).
std::optional<uid_t> ProcessUser(pid_t pid);
// The user's login name, or the number where the system knows no name.
std::string UserName(uid_t uid);
