#include "ini_file.h"

#include "platform/os/directories.h"
#include "platform/os/exception.h"
#include "platform/os/file_error.h"
#include "platform/os/file_read.h"
#include "platform/os/file_replace.h"
#include "platform/os/native_path.h"
#include "platform/os/save_journal.h"
#include "platform/text/utf8.h"

#include <cerrno>
#include <new>

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {
  const std::string path = NativePath(FFileName);
  QString reason;
  const auto fail = [&] { throw EIniFileError(EIniFileError::TOperation::Read, FFileName, reason); };
  // A save that was cut short is undone before anything reads the file.
  if (!RecoverInterruptedSave(path, &reason)) fail();
  RemoveLeftoverSaves(path);
  // A stamp on both sides of the read tells a file that another program
  // wrote meanwhile; such a read is taken again.
  for (int attempt = 0;; ++attempt) {
    FStamp = StampOf(path);
    if (!FStamp && !PathExists(FFileName)) return;  // a missing file reads as empty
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

TIniFile::TIniFile(QString fileName, ProfileFile file, std::optional<FileStamp> stamp)
    : FFileName(std::move(fileName)), FFile(std::move(file)), FStamp(std::move(stamp)) {}

TIniFile TIniFile::AsRead() const { return {FFileName, ProfileFile::Parse(std::string(FFile.Source())), FStamp}; }

TIniFile TIniFile::AsReadForAGoneFile() const {
  return {FFileName, ProfileFile::Parse(std::string(FFile.Source())), std::nullopt};
}

TIniFile TIniFile::Snapshot() const { return {FFileName, ProfileFile::Parse(FFile.Serialize()), FStamp}; }

bool TIniFile::ChangedOnDisk() const { return StampOf(NativePath(FFileName)) != FStamp; }

QString TIniFile::ReadString(std::string_view section, std::string_view ident, const QString& defaultValue) const {
  if (auto value = FFile.Read(section, ident)) return *value;
  return defaultValue;
}

std::optional<int> ParseIniInteger(const QString& text) {
  // Blanks may lead, as StrToInt allows; after the number nothing may follow.
  // "0x"/"0X" with at least one more character is hexadecimal, any number of
  // leading zeros, at most 32 bits (0xFFFFFFFF is -1); otherwise a decimal
  // with an optional sign that fits an int.
  qsizetype i = 0;
  while (i < text.size() && text.at(i) == u' ') ++i;
  const QStringView rest = QStringView(text).mid(i);
  if (rest.size() > 2 && rest.at(0) == u'0' && (rest.at(1) == u'x' || rest.at(1) == u'X')) {
    quint64 value = 0;
    for (const QChar c : rest.mid(2)) {
      const int digit = c >= u'0' && c <= u'9'   ? c.unicode() - u'0'
                        : c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
                        : c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                                                 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + quint64(digit);
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<int>(static_cast<quint32>(value));
  }
  const bool negative = rest.startsWith(u'-');
  const QStringView digits = negative || rest.startsWith(u'+') ? rest.mid(1) : rest;
  if (digits.isEmpty()) return std::nullopt;
  const qint64 limit = negative ? qint64(2147483648) : qint64(2147483647);
  qint64 value = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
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
  return ParseIniInteger(FromUtf8(value)).value_or(defaultValue ? 1 : 0) != 0;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, const QString& value) {
  FFile.Write(section, ident, value);
  FModified = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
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
  QString reason;
  bool changed = false;
  const std::string path = NativePath(FFileName);
  bool written = false;
  try {
    written = FFile.WriteSerialized(
        [&](std::string_view bytes) { return ReplaceFileContents(path, bytes, &reason, &FStamp, &changed); });
  } catch (const std::bad_alloc&) {
    reason = SystemReason(ENOMEM);
  }
  if (!written) {
    if (changed) throw EIniFileChanged(EIniFileError::TOperation::Write, FFileName, reason);
    throw EIniFileError(EIniFileError::TOperation::Write, FFileName, reason);
  }
  FStamp = StampOf(path);
  FModified = false;
  FWritten = true;
}
