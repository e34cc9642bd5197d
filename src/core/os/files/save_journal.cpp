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

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr std::string_view kMagicPrefix = "nudgel journal ";
constexpr std::string_view kMagic = "nudgel journal 2\n";
// What the name of a journal set aside because its file changed says.
constexpr std::string_view kFileChangedSuffix = ".file-changed-since";
constexpr std::string_view kBesidePrefix = "/.nudgel-journal-";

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
  return {DirectoryOf(target) + std::string(kBesidePrefix) + Identity(info),
          StateDirectory() + "/journal-" + Identity(info)};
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

// The user's own journal where anyone may have put it, with any bytes: it
// is not read, and where it can be, put out of the way.
void SetAsideUnread(const std::string& journal) {
  Notice({TNotice::TKind::JournalAnyoneMayPut, journal, {}, SetAside(journal, ".not-own").value_or("")});
}

// A journal that must not be rolled back over what the file holds now: the
// file is the user's, and the old bytes stay at hand under a name that says why.
void KeepAside(const std::string& journal, const std::string& target, bool ofThisVersion) {
  const std::optional<std::string> aside = SetAside(journal, kFileChangedSuffix);
  if (aside) SyncDirectory(DirectoryOf(*aside));
  Notice({ofThisVersion ? TNotice::TKind::InterruptedSaveKept : TNotice::TKind::JournalOfOtherVersion, journal, target,
          aside.value_or("")});
}

// The journal's bytes where it is the user's own regular file, read through
// one descriptor; nothing where it is not (or was swapped meanwhile).
std::optional<std::string> ReadOwnJournal(const std::string& journal) {
  const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat opened {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &opened) == 0 && OwnRegularFile(opened)) bytes = ReadWholeFile(fd);
  ::close(fd);
  return bytes;
}

// The old bytes back into the open file, the one the journal names.
bool PutBack(int fd, std::string_view old, std::string* reason) {
  int error = WriteAll(fd, old, 0);
  const bool done = error == 0 && ::ftruncate(fd, off_t(old.size())) == 0 && ::fsync(fd) == 0;
  if (error == 0) error = errno;
  return done || FailWith(reason, error);
}

// The journal's file, opened once: the identity, the check and the roll-back
// all work on this descriptor, so that a file put in its name meanwhile is
// never written. For writing where the user may, else for reading (a
// journal that does not fit is kept aside all the same).
struct TOpenTarget {
  int Fd = -1;
  bool Writable = false;
  struct stat Info {};
  ~TOpenTarget() {
    if (Fd >= 0) ::close(Fd);
  }
};

bool OpenTarget(const std::string& target, TOpenTarget& open, std::string* reason) {
  open.Fd = OpenRegularFile(target, O_RDWR, open.Info, nullptr);
  open.Writable = open.Fd >= 0;
  if (open.Fd < 0) open.Fd = OpenRegularFile(target, O_RDONLY, open.Info, reason);
  return open.Fd >= 0;
}

// Journals beside the file whose file is no longer in the directory (put
// back from a backup as a new inode, say): no name there has their identity.
// A journal of another file that is there stays for that file's start.
std::vector<std::string> OrphanedJournals(const std::string& target, const struct stat& info) {
  std::vector<std::string> orphans;
  const std::string directory = DirectoryOf(target);
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return orphans;
  const int dirFd = ::dirfd(dir);
  std::vector<std::string> candidates;
  std::set<std::string> identities;
  const std::string prefix(kBesidePrefix.substr(1));
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(prefix)) {
      const std::string_view identity = name.substr(prefix.size());
      if (identity != Identity(info) && !identity.empty() &&
          identity.find_first_not_of("0123456789-") == std::string_view::npos)
        candidates.emplace_back(name);
      continue;
    }
    struct stat other {};
    if (name != "." && name != ".." && ::fstatat(dirFd, entry->d_name, &other, 0) == 0)
      identities.insert(Identity(other));
  }
  ::closedir(dir);
  for (const std::string& name : candidates)
    if (!identities.contains(name.substr(prefix.size()))) orphans.push_back(directory + '/' + name);
  return orphans;
}

}  // namespace

bool RecoverInterruptedSave(const std::string& path, std::string* reason) {
  const std::optional<std::string> target = ResolveFile(path, reason);
  if (!target) return false;
  struct stat info {};
  if (::stat(target->c_str(), &info) != 0) return errno == ENOENT || FailWith(reason, errno);
  if (!S_ISREG(info.st_mode)) return true;  // the read says what it is
  const bool sharedDirectory = OthersMayWrite(DirectoryOf(*target));
  std::optional<TOpenTarget> file;
  const std::vector<std::string> paths = JournalPaths(*target, info);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& journal = paths[i];
    if (!OwnJournal(journal)) continue;
    if (i == 0 && sharedDirectory) {
      SetAsideUnread(journal);
      continue;
    }
    const std::optional<std::string> bytes = ReadOwnJournal(journal);
    if (!bytes) continue;  // swapped meanwhile, or unreadable: the next start looks again
    const std::optional<TJournal> parsed = ParseJournal(*bytes);
    if (!parsed) {
      RemoveSaveJournal(journal);
      continue;
    }
    if (!file) {
      file.emplace();
      if (!OpenTarget(*target, *file, reason)) return false;
    }
    // The file the descriptor holds, not whatever the name holds now.
    if (!parsed->OfThisVersion || parsed->Identity != Identity(file->Info)) {
      KeepAside(journal, *target, parsed->OfThisVersion);
      continue;
    }
    const std::optional<std::string> now = ReadWholeFile(file->Fd);
    if (!now) return FailWith(reason, errno);
    if (!LeftBySave(*now, parsed->Old, parsed->NewSize, parsed->Digests)) {
      KeepAside(journal, *target, true);
      continue;
    }
    if (!file->Writable) return FailWith(reason, EACCES);
    if (!PutBack(file->Fd, parsed->Old, reason)) return false;
    RemoveSaveJournal(journal);
  }
  if (!sharedDirectory)
    for (const std::string& orphan : OrphanedJournals(*target, info))
      if (OwnJournal(orphan)) KeepAside(orphan, *target, true);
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
