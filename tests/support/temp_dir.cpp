/*
 * Gives each test a fresh directory from mkdtemp under TMPDIR, or under /tmp when that is unset or
 * empty. The destructor removes the whole tree after making every directory in it 0700 again. Most
 * free functions wrap a POSIX or standard library call and report failure as false, an empty
 * string or the text <missing>, not as an exception.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nudgel-test-XXXXXX";
  // mkdtemp fills in the six X in place, so pattern then holds the created path; on failure FPath
  // stays empty and the destructor does nothing.
  if (::mkdtemp(pattern.data())) FPath = pattern;
  EXPECT_FALSE(FPath.empty()) << "no temporary directory";
}

TempDir::~TempDir() {
  if (FPath.empty()) return;
  // A test may have taken permissions away: they come back first, so that everything goes.
  std::error_code error;
  ::chmod(FPath.c_str(), 0700);
  // Each directory gets 0700 as it is met, before the iterator descends into it, so one left at
  // 0111 or 0555 can be listed and emptied. Symlinks are skipped so chmod does not reach outside
  // the tree.
  for (auto it = std::filesystem::recursive_directory_iterator(FPath, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_directory(error) && !it->is_symlink(error)) ::chmod(it->path().c_str(), 0700);
  // Errors land in error instead of being thrown, so a tree that cannot be fully removed does not
  // abort the test run.
  std::filesystem::remove_all(FPath, error);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // A failed ASSERT returns only from WriteFile, so the caller goes on, but the test is marked
  // failed.
  ASSERT_TRUE(file) << path;
  file.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // An unopenable file reads as <missing>, the same text tests use through value_or for an
  // expected absence.
  if (!file) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool MakeDirectory(const std::string& path, unsigned mode) { return ::mkdir(path.c_str(), mode_t(mode)) == 0; }

bool Link(const std::string& target, const std::string& link) { return ::symlink(target.c_str(), link.c_str()) == 0; }

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow a symlink, so a dangling link still counts as existing.
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsSymLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string SymLinkTarget(const std::string& link) {
  char target[4096];
  // readlink adds no terminating null, so the string takes exactly length bytes; an error gives an
  // empty string.
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  return length < 0 ? std::string() : std::string(target, std::size_t(length));
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool SetMode(const std::string& path, unsigned mode) { return ::chmod(path.c_str(), mode_t(mode)) == 0; }

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  // An unreadable directory yields an empty list, since error is not checked. Names are sorted so
  // tests need not depend on listing order.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  // The separator is added only once text is non-empty, so {"a", "b"} gives "a b".
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

bool MakePath(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // The result comes from is_directory, not from create_directories, so a directory that already
  // existed also counts as success.
  return std::filesystem::is_directory(path, error);
}
