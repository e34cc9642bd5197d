#include "save_journal.h"

#include "directories.h"
#include "file_error.h"
#include "file_read.h"
#include "file_target.h"
#include "file_write.h"
#include "path_parts.h"
#include "user_dirs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kMagic = "nudgel journal 1\n";

// FNV-1a, 64 bits: enough to tell a torn journal from a whole one.
std::uint64_t Checksum(std::string_view fields, std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::string_view part : {fields, bytes})
    for (const char c : part) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

std::string Identity(const struct stat& info) {
  return std::to_string(std::uint64_t(info.st_dev)) + '-' + std::to_string(std::uint64_t(info.st_ino));
}

std::string StateDirectory() { return StateHomeDirectory() + "/nudgel"; }

// Where the journal of the file goes, in the order they are tried.
std::vector<std::string> JournalPaths(const std::string& target, const struct stat& info) {
  return {DirectoryOf(target) + "/.nudgel-journal-" + Identity(info), StateDirectory() + "/journal-" + Identity(info)};
}

// The old bytes a journal holds for the file, or nothing for a torn one or one of another file.
std::optional<std::string_view> OldBytes(std::string_view journal, const struct stat& info) {
  if (!journal.starts_with(kMagic)) return std::nullopt;
  journal.remove_prefix(kMagic.size());
  const std::size_t end = journal.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view fields = journal.substr(0, end);
  const std::string_view bytes = journal.substr(end + 1);
  // "<dev>-<ino> <length> <checksum>"
  const std::size_t blank = fields.find(' ');
  if (blank == std::string_view::npos || fields.substr(0, blank) != Identity(info)) return std::nullopt;
  std::uint64_t length = 0, sum = 0;
  const char* at = fields.data() + blank + 1;
  const char* stop = fields.data() + fields.size();
  auto [next, error] = std::from_chars(at, stop, length);
  if (error != std::errc() || next == stop || *next != ' ') return std::nullopt;
  auto [last, error2] = std::from_chars(next + 1, stop, sum, 16);
  if (error2 != std::errc() || last != stop) return std::nullopt;
  const std::string_view covered = fields.substr(0, std::size_t(next - fields.data()));
  if (length != bytes.size() || Checksum(covered, bytes) != sum) return std::nullopt;
  return bytes;
}

// The journal at path, when it is one of the user's own.
std::optional<std::string> OwnJournal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) bytes = ReadWholeFile(fd);
  ::close(fd);
  return bytes;
}

bool PutBack(const std::string& target, std::string_view old, std::string* reason) {
  struct stat info {};
  const int fd = OpenRegularFile(target, O_RDWR, info, reason);
  if (fd < 0) return false;
  int error = WriteAll(fd, old, 0);
  const bool done = error == 0 && ::ftruncate(fd, off_t(old.size())) == 0 && ::fsync(fd) == 0;
  if (error == 0) error = errno;
  ::close(fd);
  return done || FailWith(reason, error);
}

}  // namespace

bool RecoverInterruptedSave(const std::string& path, std::string* reason) {
  const std::optional<std::string> target = ResolveFile(path, reason);
  if (!target) return false;
  struct stat info {};
  if (::stat(target->c_str(), &info) != 0) return errno == ENOENT || FailWith(reason, errno);
  if (!S_ISREG(info.st_mode)) return true;  // the read says what it is
  for (const std::string& journal : JournalPaths(*target, info)) {
    const std::optional<std::string> bytes = OwnJournal(journal);
    if (!bytes) continue;
    if (const std::optional<std::string_view> old = OldBytes(*bytes, info))
      if (!PutBack(*target, *old, reason)) return false;
    ::unlink(journal.c_str());
    SyncDirectory(DirectoryOf(journal));
  }
  return true;
}

std::optional<std::string> WriteSaveJournal(const std::string& target, const struct stat& info, std::string_view old,
                                            std::string* reason) {
  const std::string fields = Identity(info) + ' ' + std::to_string(old.size());
  std::string header(kMagic);
  header += fields + ' ';
  char hex[17];
  const auto end = std::to_chars(hex, hex + sizeof hex, Checksum(fields, old), 16).ptr;
  header.append(hex, end);
  header += '\n';

  const std::vector<std::string> paths = JournalPaths(target, info);
  int error = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // Beside the file only where no one else may put names (the journal's name is known in advance).
    if (i == 0 && OthersMayWrite(DirectoryOf(target))) continue;
    if (i > 0) MakeDirectories(DirectoryOf(path), 0700);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      error = errno;
      // A journal left over that no start could roll back: nothing is written over it.
      if (error == EEXIST) break;
      continue;
    }
    error = WriteAll(fd, header);
    if (error == 0) error = WriteAll(fd, old);
    const bool written = error == 0 && ::fsync(fd) == 0 && SyncDirectory(DirectoryOf(path));
    if (error == 0) error = errno;
    ::close(fd);
    if (written) return path;
    ::unlink(path.c_str());
    break;  // a full disk or a failing device: the file is not touched
  }
  FailWith(reason, error ? error : EACCES);
  return std::nullopt;
}

void RemoveSaveJournal(const std::string& journal) {
  ::unlink(journal.c_str());
  SyncDirectory(DirectoryOf(journal));
}
