#pragma once
// An exclusive flock on the INI file itself, so that every name of the
// file (hard links, bind mounts, symbolic links) and every user who may
// read it meet on one lock. The system drops it when the process ends,
// however it ends, so no stale lock blocks a later start.
//
// A file that does not exist yet has no inode to lock: until the first
// save creates it, the lock is a file in the user's runtime directory named
// after the directory's identity and the file's name, and the save moves
// the lock onto the new file (Follow, which the save's hook calls).
#include "runtime_dir.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

enum class TFileLockState {
  Taken,      // this object holds the lock now (or the user cannot read or make the file: nothing to guard)
  Held,       // another open of the file holds it: Device and Inode name the locked file
  Unlockable  // the file system or the file refuses the lock: Problem says why
};

struct TFileLockAttempt {
  TFileLockState State = TFileLockState::Unlockable;
  dev_t Device = 0;
  ino_t Inode = 0;
  std::string Problem;  // in UTF-8
};

class TFileLock {
 public:
  explicit TFileLock(std::string path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // The runtime directory keeps the lock of a file not yet there.
  TFileLockAttempt Take(const TRuntimeDirectory& runtime);
  bool Held() const { return !FFds.empty() || FAbsentFd >= 0; }

  // For the save's hook (file_replace.h): whether this lock is the one of
  // the file at target, and taking the new file's descriptor onto it.
  bool Covers(const std::string& target) const;
  void Follow(const std::string& target, int newFileFd);

 private:
  // Empty when the file changed under the attempt: try again.
  std::optional<TFileLockAttempt> TakeExisting(const std::string& file);
  std::optional<TFileLockAttempt> TakeAbsent(const std::string& file, const TRuntimeDirectory& runtime);
  void DropAbsent();

  std::string FPath;
  std::vector<int> FFds;  // the file's inodes, the newest last; old ones go at the next save
  int FAbsentFd = -1;     // the lock of the name while the file is absent
  std::string FAbsentPath;
  dev_t FDirDevice = 0;
  ino_t FDirInode = 0;
  std::string FName;
};

// The name of the lock of a file not yet there, in the runtime directory:
// every version of the program gives a file the same one.
std::string AbsentLockName(dev_t directoryDevice, ino_t directoryInode, const std::string& fileName);
