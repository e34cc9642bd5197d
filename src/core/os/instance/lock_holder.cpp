/*
 * Names the process behind a flock and its user, from /proc: FlockHolder finds the pid of an
 * exclusive flock on a device and inode, ProcessUser reads that pid's first Uid field, and
 * UserName turns a uid into a login name for a message. Each answers nothing, or the bare number,
 * where the system cannot tell.
 */
#include "lock_holder.h"

#include <pwd.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

std::optional<pid_t> FlockHolder(dev_t device, ino_t inode) {
  // Lines such as "3: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF"; those
  // of waiting requests carry "->" and hold nothing.
  std::ifstream locks("/proc/locks");
  const unsigned deviceMajor = major(device), deviceMinor = minor(device);
  std::optional<pid_t> byInodeOnly;
  int inodeOnlyMatches = 0;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string id, type, mode, access, file;
    long pid = 0;
    // A waiting request has "->" as its second field and its later fields shifted, so that line is
    // dropped before they are read.
    if (!(fields >> id >> type) || type == "->" || !(fields >> mode >> access >> pid >> file)) continue;
    if (type != "FLOCK" || access != "WRITE" || pid <= 0) continue;
    unsigned fileMajor = 0, fileMinor = 0;
    unsigned long fileInode = 0;
    // The file field is major and minor in hexadecimal, then the inode in decimal; any other inode
    // goes on to the next line.
    if (std::sscanf(file.c_str(), "%x:%x:%lu", &fileMajor, &fileMinor, &fileInode) != 3 || fileInode != inode) continue;
    if (fileMajor == deviceMajor && fileMinor == deviceMinor) return pid_t(pid);
    // stat and /proc/locks may name a device differently (btrfs
    // subvolumes): one lock on that inode alone still tells.
    byInodeOnly = pid_t(pid);
    ++inodeOnlyMatches;
  }
  // Inode-only matches on two or more devices cannot be told apart, so none of them is named.
  if (inodeOnlyMatches == 1) return byInodeOnly;
  return std::nullopt;
}

std::optional<uid_t> ProcessUser(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("Uid:")) continue;
    std::istringstream fields(line.substr(4));
    unsigned long uid = 0;
    if (fields >> uid) return uid_t(uid);
  }
  return std::nullopt;
}

std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}
