#pragma once
// What tells one state of a file from another without reading it: its
// identity (device and inode), its size and its modification time. A file
// another program saved meanwhile has another stamp.
#include <sys/types.h>
#include <ctime>
#include <optional>
#include <string>

struct FileStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  // The permissions, for a file made anew in its place; no part of the
  // state compared (a chmod changes no contents).
  mode_t Mode = 0600;

  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size && a.Modified.tv_sec == b.Modified.tv_sec &&
           a.Modified.tv_nsec == b.Modified.tv_nsec;
  }
};

// The stamp of the file the path names (links followed); none when there is none.
std::optional<FileStamp> StampOf(const std::string& path);
std::optional<FileStamp> StampOf(int fd);
