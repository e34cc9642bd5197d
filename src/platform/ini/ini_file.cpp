#include "ini_file.h"

#include "platform/os/exception.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {
  if (!QFileInfo(FFileName).isFile()) return;  // a missing file reads as empty
  const auto fail = [this] { throw EIniFileError(QString("Unable to read %1").arg(FFileName)); };
  QFile file(FFileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) fail();
  // Straight into the text the parsed file keeps (a large file is not held
  // twice); read on past the size for a file that grows meanwhile.
  std::string bytes(std::size_t(std::max<qint64>(file.size(), 0)) + 1, '\0');
  std::size_t filled = 0;
  for (qint64 got; (got = file.read(bytes.data() + filled, qint64(bytes.size() - filled))) != 0;) {
    if (got < 0) fail();
    filled += std::size_t(got);
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
  }
  bytes.resize(filled);
  FFile = ProfileFile::Parse(std::move(bytes));
}

QString TIniFile::ReadString(std::string_view section, std::string_view ident, const QString& defaultValue) const {
  if (auto value = FFile.Read(section, ident)) return *value;
  return defaultValue;
}

std::optional<int> ParseIniInteger(const QString& text) {
  bool ok = false;
  if (text.size() > 2 && text.at(0) == '0' && (text.at(1) == 'x' || text.at(1) == 'X')) {
    const QStringView digits = QStringView(text).mid(2);
    if (digits.size() > 8 || digits.startsWith('+') || digits.startsWith('-')) return std::nullopt;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
  }
  const int value = text.toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const {
  const auto value = FFile.Read(section, ident);
  if (!value) return defaultValue;
  return ParseIniInteger(*value).value_or(defaultValue);
}

bool ParseIniBool(std::string_view value, bool defaultValue) {
  if (value == "1") return true;
  if (value == "0") return false;
  return ParseIniInteger(QString::fromUtf8(value.data(), qsizetype(value.size()))).value_or(defaultValue ? 1 : 0) != 0;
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
  if (QFileInfo(FFileName).isFile() ? FFile.SerializesTo(FFile.Source()) : FFile.SerializesTo({})) return;
  const auto fail = [this] { throw EIniFileError(QString("Unable to write to %1").arg(FFileName)); };
  const QFileInfo info(FFileName);
  // A read-only file stays as it is, although its directory would let us replace it.
  if (info.exists() && (!info.isFile() || !info.isWritable())) fail();

  const std::string bytes = FFile.Serialize();
  QSaveFile out(FFileName);
  out.setDirectWriteFallback(true);  // a directory that refuses new files, but not this one
  if (!out.open(QIODevice::WriteOnly)) fail();
  if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
    out.cancelWriting();
    fail();
  }
  // commit() would not report a buffered write that meets a full disk.
  if (!out.flush()) {
    out.cancelWriting();
    fail();
  }
  if (!out.commit()) fail();
  FModified = false;
}
