#include "ini_file.h"

#include "core/os/files/directories.h"
#include "core/os/files/file_error.h"
#include "core/os/files/file_read.h"
#include "core/os/files/save_journal.h"

#include <cerrno>
#include <cstdint>
#include <new>

TIniFile::TIniFile(std::string fileName, TNewFileHook onNewFile)
    : FFileName(std::move(fileName)), FOnNewFile(std::move(onNewFile)) {
  const std::string& path = FFileName;
  std::string reason;
  const auto fail = [&] { throw EIniFileError(EIniFileError::TOperation::Read, FFileName, reason); };
  // A save that was cut short is undone before anything reads the file.
  if (!RecoverInterruptedSave(path, &reason)) fail();
  RemoveLeftoverSaves(path);
  // A stamp on both sides of the read tells a file that another program
  // wrote meanwhile; such a read is taken again.
  for (int attempt = 0;; ++attempt) {
    FStamp = StampOf(path);
    if (!FStamp && !PathExists(path)) return;  // a missing file reads as empty
    std::optional<std::string> bytes = ReadWholeFile(path, &reason);
    if (!bytes) fail();
    if (StampOf(path) != FStamp && attempt < 3) continue;
    // A file within the read limit that still does not fit is a failed read, not an abort.
    try {
      FFile = ProfileFile::Parse(*std::move(bytes));
    } catch (const std::bad_alloc&) {
      reason = SystemReason(ENOMEM);
      fail();
    }
    return;
  }
}

TIniFile::TIniFile(const TIniFile& from, ProfileFile file, std::optional<FileStamp> stamp)
    : FFileName(from.FFileName),
      FOnNewFile(from.FOnNewFile),
      FFile(std::move(file)),
      FStamp(std::move(stamp)),
      FNewFileMode(from.NewFileMode()) {}

TIniFile TIniFile::AsRead() const { return {*this, ProfileFile::Parse(std::string(FFile.Source())), FStamp}; }

TIniFile TIniFile::AsReadForAGoneFile() const {
  return {*this, ProfileFile::Parse(std::string(FFile.Source())), std::nullopt};
}

TIniFile TIniFile::Snapshot() const { return {*this, ProfileFile::Parse(FFile.Serialize()), FStamp}; }

bool TIniFile::ChangedOnDisk() const { return StampOf(FFileName) != FStamp; }

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
  if (auto value = FFile.Read(section, ident)) return *std::move(value);
  return std::string(defaultValue);
}

std::optional<int> ParseIniInteger(std::string_view text) {
  // Blanks may lead, as StrToInt allows; after the number nothing may follow.
  // "0x"/"0X" with at least one more character is hexadecimal, any number of
  // leading zeros, at most 32 bits (0xFFFFFFFF is -1); otherwise a decimal
  // with an optional sign that fits an int.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::string_view rest = text.substr(i);
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    std::uint64_t value = 0;
    for (const char c : rest.substr(2)) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + std::uint64_t(digit);
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<int>(static_cast<std::uint32_t>(value));
  }
  const bool negative = rest.starts_with('-');
  const std::string_view digits = negative || rest.starts_with('+') ? rest.substr(1) : rest;
  if (digits.empty()) return std::nullopt;
  const std::int64_t limit = negative ? std::int64_t(2147483648) : std::int64_t(2147483647);
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<int>(negative ? -value : value);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const {
  const auto value = FFile.Read(section, ident);
  if (!value) return defaultValue;
  return ParseIniInteger(*value).value_or(defaultValue);
}

bool ParseIniBool(std::string_view value, bool defaultValue) {
  if (value == "1") return true;
  if (value == "0") return false;
  return ParseIniInteger(value).value_or(defaultValue ? 1 : 0) != 0;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  FFile.Write(section, ident, value);
  FModified = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::EraseSection(std::string_view section) {
  FFile.EraseSection(section);
  FModified = true;
}

void TIniFile::UpdateFile() {
  if (!FModified) return;
  // A save that changes no byte leaves the file alone: no new file, no sync.
  // Once written, the file no longer holds the bytes as read.
  if (!FWritten && (IsFile(FFileName) ? FFile.SerializesTo(FFile.Source()) : FFile.SerializesTo({}))) return;
  std::string reason;
  bool changed = false;
  const std::string& path = FFileName;
  bool written = false;
  std::optional<FileStamp> stamp;
  try {
    written = FFile.WriteSerialized([&](std::string_view bytes) {
      return ReplaceFileContents(path, bytes, &reason, &FStamp, &changed, FOnNewFile, NewFileMode(), &stamp);
    });
  } catch (const std::bad_alloc&) {
    reason = SystemReason(ENOMEM);
  }
  if (!written) {
    if (changed) throw EIniFileChanged(EIniFileError::TOperation::Write, FFileName, reason);
    throw EIniFileError(EIniFileError::TOperation::Write, FFileName, reason);
  }
  // The file written, not what the name holds by now: a file another
  // program put there right after is a change the next look finds.
  FStamp = stamp ? stamp : StampOf(path);
  FModified = false;
  FWritten = true;
}
