#include "save_journal.h"

#include "core/os/process/path_parts.h"
#include "core/text/fnv1a.h"
#include "directories.h"
#include "file_error.h"
#include "file_read.h"
#include "file_target.h"
#include "file_write.h"
#include "journal_check.h"
#include "notices.h"
#include "set_aside.h"
#include "user_dirs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kMagicPrefix = "nudgel journal ";
constexpr std::string_view kMagic = "nudgel journal 2\n";
// What the name of a journal set aside because its file changed says.
constexpr std::string_view kFileChangedSuffix = ".file-changed-since";

// FNV-1a, 64 bits: enough to tell a torn journal from a whole one.
std::uint64_t Checksum(std::initializer_list<std::string_view> parts) {
  std::uint64_t hash = kFnv1aStart;
  for (const std::string_view part : parts) hash = Fnv1a(part, hash);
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

// "<dev>-<ino> <old length> <new length> <checksum>\n", then the old bytes,
// then the digests of the new ones (journal_check.h).
struct TJournal {
  bool OfThisVersion = true;  // else written by another version of the program
  std::string_view Identity, Old, Digests;
  std::size_t NewSize = 0;
};

std::optional<std::uint64_t> NumberAt(std::string_view& fields, int base = 10) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(fields.data(), fields.data() + fields.size(), value, base);
  if (error != std::errc()) return std::nullopt;
  fields.remove_prefix(std::size_t(end - fields.data()));
  return value;
}

// The journal's parts, or nothing for a torn one: cut short while it was
// written, before the file was touched.
std::optional<TJournal> ParseJournal(std::string_view journal) {
  if (!journal.starts_with(kMagic)) {
    const std::size_t end = journal.find('\n');
    const bool otherVersion = journal.starts_with(kMagicPrefix) && end != std::string_view::npos;
    if (otherVersion) return TJournal{false, {}, {}, {}, 0};
    return std::nullopt;
  }
  journal.remove_prefix(kMagic.size());
  const std::size_t end = journal.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view fields = journal.substr(0, end);
  const std::string_view payload = journal.substr(end + 1);
  const std::size_t blank = fields.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  TJournal parsed;
  parsed.Identity = fields.substr(0, blank);
  std::string_view rest = fields.substr(blank + 1);
  const auto oldSize = NumberAt(rest);
  if (!oldSize || !rest.starts_with(' ')) return std::nullopt;
  rest.remove_prefix(1);
  const auto newSize = NumberAt(rest);
  if (!newSize || !rest.starts_with(' ')) return std::nullopt;
  const std::string_view covered = fields.substr(0, fields.size() - rest.size());
  rest.remove_prefix(1);
  const auto sum = NumberAt(rest, 16);
  if (!sum || !rest.empty()) return std::nullopt;
  const std::size_t digestsSize = (*newSize + kJournalBlock - 1) / kJournalBlock * 8;
  if (*oldSize > payload.size() || payload.size() - *oldSize != digestsSize) return std::nullopt;
  parsed.Old = payload.substr(0, *oldSize);
  parsed.Digests = payload.substr(*oldSize);
  parsed.NewSize = *newSize;
  if (Checksum({covered, parsed.Old, parsed.Digests}) != *sum) return std::nullopt;
  return parsed;
}

// The user's own journal at the name; anything else there is not read and
// not written over, and where it can be, put out of the way.
bool OwnJournal(const std::string& journal) { return OwnFileOrSetAside(journal, TNotice::TKind::ForeignJournal); }

// A journal that must not be rolled back over what the file holds now: the
// file is the user's, and the old bytes stay at hand under a name that says why.
void KeepAside(const std::string& journal, const std::string& target, bool ofThisVersion) {
  const std::optional<std::string> aside = SetAside(journal, kFileChangedSuffix);
  if (aside) SyncDirectory(DirectoryOf(*aside));
  Notice({ofThisVersion ? TNotice::TKind::InterruptedSaveKept : TNotice::TKind::JournalOfOtherVersion, journal, target,
          aside.value_or("")});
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
    if (!OwnJournal(journal)) continue;
    const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &opened) == 0 && OwnRegularFile(opened)) bytes = ReadWholeFile(fd);
    ::close(fd);
    if (!bytes) continue;  // swapped meanwhile, or unreadable: the next start looks again
    const std::optional<TJournal> parsed = ParseJournal(*bytes);
    if (!parsed) {
      RemoveSaveJournal(journal);
      continue;
    }
    if (!parsed->OfThisVersion || parsed->Identity != Identity(info)) {
      KeepAside(journal, *target, parsed->OfThisVersion);
      continue;
    }
    const std::optional<std::string> now = ReadWholeFile(*target, reason);
    if (!now) return false;
    if (!LeftBySave(*now, parsed->Old, parsed->NewSize, parsed->Digests)) {
      KeepAside(journal, *target, true);
      continue;
    }
    if (!PutBack(*target, parsed->Old, reason)) return false;
    RemoveSaveJournal(journal);
  }
  return true;
}

std::optional<std::string> WriteSaveJournal(const std::string& target, const struct stat& info, std::string_view old,
                                            std::string_view replacement, std::string* reason) {
  const std::string digests = BlockDigests(replacement);
  const std::string fields =
      Identity(info) + ' ' + std::to_string(old.size()) + ' ' + std::to_string(replacement.size());
  std::string header(kMagic);
  header += fields + ' ';
  char hex[17];
  const auto end = std::to_chars(hex, hex + sizeof hex, Checksum({fields, old, digests}), 16).ptr;
  header.append(hex, end);
  header += '\n';

  const std::vector<std::string> paths = JournalPaths(target, info);
  int error = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // Beside the file only where no one else may put names (the journal's name is known in advance).
    if (i == 0 && OthersMayWrite(DirectoryOf(target))) continue;
    if (i > 0) MakeDirectories(DirectoryOf(path), 0700);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
      // A journal of the user's left over that no start could roll back:
      // nothing is written over it. Anything else there is put out of the way.
      if (OwnJournal(path)) {
        error = EEXIST;
        break;
      }
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
      error = errno;
      continue;
    }
    error = WriteAll(fd, header);
    if (error == 0) error = WriteAll(fd, old);
    if (error == 0) error = WriteAll(fd, digests);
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
