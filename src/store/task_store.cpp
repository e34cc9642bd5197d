#include "task_store.h"

#include "ini_location.h"
#include "platform/forms/message_dialog.h"
#include "platform/os/command_line.h"
#include "tools/tools.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace {

constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kAutoDeactivate = "AutoDeactivateTasks";
constexpr std::string_view kTasks = "Tasks";
constexpr std::string_view kTaskCount = "TaskCount";
constexpr std::string_view kDate = "Date";
constexpr std::string_view kMessage = "Message";
constexpr std::string_view kEnabled = "Enabled";

// "Date" + 12 and the like, without a heap allocation per key.
class IndexedKey {
 public:
  IndexedKey(std::string_view prefix, int index) {
    char digits[10];
    std::size_t n = 0;
    for (unsigned value = unsigned(index); n == 0 || value != 0; value /= 10) digits[n++] = char('0' + value % 10);
    std::copy(prefix.begin(), prefix.end(), FBuffer);
    std::reverse_copy(digits, digits + n, FBuffer + prefix.size());
    FLength = prefix.size() + n;
  }
  // The prefix and the digits of another key.
  IndexedKey(std::string_view prefix, std::string_view digits) {
    std::copy(prefix.begin(), prefix.end(), FBuffer);
    std::copy(digits.begin(), digits.end(), FBuffer + prefix.size());
    FLength = prefix.size() + digits.size();
  }
  operator std::string_view() const { return {FBuffer, FLength}; }

 private:
  char FBuffer[32];
  std::size_t FLength;
};

TaskRow ReadRow(const TIniFile& ini, int i) {
  return {ini.ReadString(kTasks, IndexedKey(kDate, i), QString()).toStdString(),
          ini.ReadString(kTasks, IndexedKey(kMessage, i), QString()).toStdString(),
          ini.ReadBool(kTasks, IndexedKey(kEnabled, i), true)};
}

// Every key of the task section in the order it is written, with its value;
// stops as soon as put returns false.
template <typename Put>
bool ForEachTaskKey(const std::vector<TaskRow>& rows, Put&& put) {
  if (!put(kTaskCount, std::to_string(rows.size()))) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TaskRow& row = rows[i];
    const IndexedKey digits({}, int(i));
    const auto key = [&](std::string_view prefix) { return IndexedKey(prefix, digits); };
    if (!put(key(kDate), row.DateText) || !put(key(kMessage), row.Message) ||
        !put(key(kEnabled), row.Enabled ? "1" : "0"))
      return false;
  }
  return true;
}

void WriteRows(TIniFile& ini, const std::vector<TaskRow>& rows) {
  // The task section is new here, so the keys go in one after another.
  ProfileFile::SectionWriter section = ini.WriteSection(kTasks);
  std::size_t bytes = 0;
  for (const TaskRow& row : rows) bytes += row.DateText.size() + row.Message.size() + 40;
  section.Reserve(1 + 3 * rows.size(), bytes);
  ForEachTaskKey(rows, [&](std::string_view key, std::string_view value) {
    section.Add(key, value);
    return true;
  });
}

// Whether the task section already says, byte for byte, what writing the rows would.
bool TasksSectionHolds(const TIniFile& ini, const std::vector<TaskRow>& rows) {
  ProfileFile::SectionMatcher section = ini.MatchSection(kTasks);
  return ForEachTaskKey(rows, [&](std::string_view key, std::string_view value) { return section.Next(key, value); }) &&
         section.AtEnd();
}

enum RowField : std::uint8_t { kNoField = 0, kDateField = 1, kMessageField = 2, kEnabledField = 4 };

struct RowKey {
  RowField Field = kNoField;
  int Index = -1;
};

// The field and row of a row key ("date7", "Message12"); kNoField for any other key.
RowKey RowKeyOf(std::string_view key) {
  std::string_view prefix;
  RowField field = kNoField;
  switch (key.empty() ? '\0' : profile_detail::LowerAscii(key.front())) {
    case 'd': prefix = kDate, field = kDateField; break;
    case 'm': prefix = kMessage, field = kMessageField; break;
    case 'e': prefix = kEnabled, field = kEnabledField; break;
    default: return {};
  }
  // Decimal digits after the name, without a sign or a leading zero ("Date01"
  // is not the key of row 1), within int.
  const std::size_t digits = key.size() - prefix.size();
  if (key.size() <= prefix.size() || digits > 10 || (digits > 1 && key[prefix.size()] == '0')) return {};
  for (std::size_t i = 1; i < prefix.size(); ++i)
    if (profile_detail::LowerAscii(key[i]) != profile_detail::LowerAscii(prefix[i])) return {};
  std::int64_t index = 0;
  for (std::size_t i = prefix.size(); i < key.size(); ++i) {
    const unsigned digit = unsigned(key[i]) - '0';
    if (digit > 9) return {};
    index = index * 10 + digit;
  }
  if (index > std::numeric_limits<int>::max()) return {};
  return {field, int(index)};
}

int RowIndexOf(std::string_view key) { return RowKeyOf(key).Index; }

// The keys of a file the program wrote come in the order it writes them
// (Date0, Message0, Enabled0, Date1, ...): each key is first compared with
// the one expected next, and only a key out of that order is parsed.
class RowKeyReader {
 public:
  RowKey Read(std::string_view key) {
    const std::string_view prefix = FField == kDateField ? kDate : FField == kMessageField ? kMessage : kEnabled;
    const std::string_view digits = FDigits;
    if (key.size() == prefix.size() + digits.size() && key.starts_with(prefix) && key.ends_with(digits)) {
      const RowKey k{FField, FIndex};
      Advance();
      return k;
    }
    return RowKeyOf(key);
  }

 private:
  void Advance() {
    if (FField != kEnabledField) {
      FField = FField == kDateField ? kMessageField : kEnabledField;
      return;
    }
    FField = kDateField;
    FDigits = IndexedKey({}, ++FIndex);
  }
  RowField FField = kDateField;
  int FIndex = 0;
  IndexedKey FDigits{{}, 0};
};

// Every row that still has at least one of its keys, in index order.
std::vector<TaskRow> RecoverRows(const TIniFile& ini) {
  std::vector<int> indexes;
  for (const auto& entry : ini.ReadSectionValues(kTasks))
    if (const int i = RowIndexOf(entry.first); i >= 0) indexes.push_back(i);
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  std::vector<TaskRow> rows;
  rows.reserve(indexes.size());
  for (const int i : indexes) rows.push_back(ReadRow(ini, i));
  return rows;
}

}  // namespace

QString IniFileNameOfProgram() { return LocateIniFile(GetExeDir(), FileNameNoExt(ParamStr(0)), UserIniDirectory()); }

void EnsureDefaultFile(const QString& iniFileName) {
  if (QFileInfo(iniFileName).isFile()) return;
  TIniFile ini(iniFileName);
  ini.WriteString(kTasks, "Date0", QStringLiteral("1.11.98"));
  ini.WriteString(kTasks, "Message0", QStringLiteral("Welcome to Nudgel 2.0!"));
  ini.WriteBool(kTasks, "Enabled0", true);
  ini.WriteInteger(kTasks, kTaskCount, 1);
  ini.UpdateFile();
}

bool ReadAutoDeactivate(const QString& iniFileName) { return ReadAutoDeactivate(TIniFile(iniFileName)); }

bool ReadAutoDeactivate(const TIniFile& ini) { return ini.ReadBool(kSettings, kAutoDeactivate, false); }

std::vector<TaskRow> LoadRows(const QString& iniFileName) {
  TIniFile ini(iniFileName);
  return LoadRows(ini);
}

std::vector<TaskRow> LoadRows(TIniFile& ini) {
  const int count = ini.ReadInteger(kTasks, kTaskCount, -1);
  // A count beyond the number of keys cannot be right, and could not be read in reasonable time.
  const bool damaged = count < 0 || std::size_t(count) > ini.SectionKeyCount(kTasks);
  if (damaged) {
    if (!QFileInfo(ini.FileName()).isFile()) return {};  // creating it failed; nothing to repair
    MessageDlg(kDamagedFileMessage, TMsgDlgType::mtError, mbOK);
    std::vector<TaskRow> rows = RecoverRows(ini);
    ini.EraseSection(kTasks);
    WriteRows(ini, rows);
    ini.UpdateFile();
    return rows;
  }
  // One pass over the section instead of a look-up per key; the first of
  // duplicate keys wins, as it does for a look-up.
  std::vector<TaskRow> rows(std::size_t(count), TaskRow{{}, {}, true});
  std::vector<std::uint8_t> seen(std::size_t(count), 0);
  RowKeyReader keys;
  ini.VisitSection(kTasks, [&](std::string_view key, std::string_view value) {
    const RowKey k = keys.Read(key);
    if (k.Field == kNoField || k.Index >= count) return;
    std::uint8_t& fields = seen[std::size_t(k.Index)];
    if (fields & k.Field) return;
    fields |= k.Field;
    TaskRow& row = rows[std::size_t(k.Index)];
    switch (k.Field) {
      case kDateField: row.DateText = ini.DecodeValueUtf8(value); break;
      case kMessageField: row.Message = ini.DecodeValueUtf8(value); break;
      case kEnabledField: row.Enabled = ParseIniBool(ini, value, true); break;
      case kNoField: break;
    }
  });
  return rows;
}

void SaveTasks(const QString& iniFileName, bool autoDeactivate, const std::vector<TaskRow>& rows) {
  TIniFile ini(iniFileName);
  SaveTasks(ini, autoDeactivate, rows);
}

void SaveTasks(TIniFile& ini, bool autoDeactivate, const std::vector<TaskRow>& rows) {
  // The setting first: a [Settings] section made here goes before the task
  // section written after it, as when the task section goes first.
  ini.WriteBool(kSettings, kAutoDeactivate, autoDeactivate);
  // A section that already holds what would be written stays as it is: the
  // check at login saves the rows it has just read.
  if (!TasksSectionHolds(ini, rows)) {
    ini.EraseSection(kTasks);
    WriteRows(ini, rows);
  }
  ini.UpdateFile();
}
