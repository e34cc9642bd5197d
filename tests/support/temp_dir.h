#pragma once
// A fresh directory per test, and small file helpers for INI fixtures.
#include <string>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The path of a name in the directory; the directory itself for "".
  std::string Path(const std::string& name) const { return name.empty() ? FPath : FPath + '/' + name; }

 private:
  std::string FPath;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // "<missing>" where there is none

// Small POSIX helpers, true where the call worked.
bool MakeDirectory(const std::string& path, unsigned mode = 0777);
bool Link(const std::string& target, const std::string& link);  // a symbolic link
bool Exists(const std::string& path);                           // anything, the link itself too
bool IsSymLink(const std::string& path);
std::string SymLinkTarget(const std::string& link);
bool RemoveFile(const std::string& path);
bool SetMode(const std::string& path, unsigned mode);
// The names in a directory, hidden ones too, without "." and "..", sorted.
std::vector<std::string> Entries(const std::string& directory);
std::string Joined(const std::vector<std::string>& names);  // for failure messages
// The directory and its parents; true where the directory is there afterwards.
bool MakePath(const std::string& path);
