#include "task_store.h"

#include "ini_location.h"
#include "platform/forms/message_dialog.h"
#include "platform/os/command_line.h"
#include "platform/os/native_path.h"
#include "tools/tools.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace {

constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kAutoDeactivate = "AutoDeactivateTasks";
constexpr std::string_view kTasks = "Tasks";
constexpr std::string_view kTaskCount = "TaskCount";
constexpr std::string_view kDate = "Date";
constexpr std::string_view kMessage = "Message";
constexpr std::string_view kEnabled = "Enabled";

enum RowField : std::uint8_t { kDateField = 1, kMessageField = 2, kEnabledField = 4 };

struct RowKey {
  RowField Field;
  std::size_t Index;
};

// The field and row of a row key ("date7", "Message12"): decimal digits
// after the name, without a sign or a leading zero ("Date01" is not row 1).
std::optional<RowKey> RowKeyOf(std::string_view key) {
  std::string_view name;
  RowField field;
  switch (key.empty() ? '\0' : profile_detail::LowerAscii(key.front())) {
    case 'd': name = "date", field = kDateField; break;
    case 'm': name = "message", field = kMessageField; break;
    case 'e': name = "enabled", field = kEnabledField; break;
    default: return std::nullopt;
  }
  if (key.size() <= name.size() || !profile_detail::EqualsLower(key.substr(0, name.size()), name)) return std::nullopt;
  const std::string_view digits = key.substr(name.size());
  if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::size_t index = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    index = index * 10 + std::size_t(c - '0');
  }
  return RowKey{field, index};
}

// Reads every row key of the task section into the row rowOf(index)
// gives, with the fields it has found so far (none: the key is skipped),
// the first of duplicate keys winning, as a look-up of each key would.
// Returns the number of keys in the section.
template <typename RowOf>
std::size_t ReadRowKeys(const TIniFile& ini, RowOf&& rowOf) {
  std::size_t keys = 0;
  ini.VisitSection(kTasks, [&](std::string_view key, std::string_view value) {
    ++keys;
    const std::optional<RowKey> k = RowKeyOf(key);
    if (!k) return;
    const auto [row, found] = rowOf(k->Index);
    if (!row || (*found & k->Field)) return;
    *found |= k->Field;
    switch (k->Field) {
      case kDateField: row->DateText = value; break;
      case kMessageField: row->Message = value; break;
      case kEnabledField: row->Enabled = ParseIniBool(value, true); break;
    }
  });
  return keys;
}

// Every row that still has at least one of its keys, in index order.
std::vector<TaskRow> RecoverRows(const TIniFile& ini) {
  std::map<std::size_t, std::pair<TaskRow, std::uint8_t>> read;
  ReadRowKeys(ini, [&](std::size_t i) {
    auto& [row, found] = read[i];
    return std::pair(&row, &found);
  });
  std::vector<TaskRow> rows;
  rows.reserve(read.size());
  for (auto& entry : read) rows.push_back(std::move(entry.second.first));
  return rows;
}

void WriteRows(TIniFile& ini, const std::vector<TaskRow>& rows) {
  ProfileFile::SectionWriter section = ini.ReplaceSection(kTasks);
  section.Add(kTaskCount, std::to_string(rows.size()));
  std::string key;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string index = std::to_string(i);
    section.Add(key.assign(kDate).append(index), rows[i].DateText);
    section.Add(key.assign(kMessage).append(index), rows[i].Message);
    section.Add(key.assign(kEnabled).append(index), rows[i].Enabled ? "1" : "0");
  }
}

}  // namespace

QString IniFileNameOfProgram() { return LocateIniFile(GetExeDir(), FileNameNoExt(ParamStr(0)), UserIniDirectory()); }

void EnsureDefaultFile(const QString& iniFileName) {
  if (IsFile(iniFileName)) return;
  TIniFile ini(iniFileName);
  ini.WriteString(kTasks, "Date0", QStringLiteral("1.11.98"));
  ini.WriteString(kTasks, "Message0", QStringLiteral("Welcome to Nudgel 2.0!"));
  ini.WriteBool(kTasks, "Enabled0", true);
  ini.WriteInteger(kTasks, kTaskCount, 1);
  ini.UpdateFile();
}

bool ReadAutoDeactivate(const QString& iniFileName) { return ReadAutoDeactivate(TIniFile(iniFileName)); }

bool ReadAutoDeactivate(const TIniFile& ini) { return ini.ReadBool(kSettings, kAutoDeactivate, false); }

std::vector<TaskRow> LoadRows(TIniFile& ini) {
  const int count = ini.ReadInteger(kTasks, kTaskCount, -1);
  // One pass over the section instead of a look-up per key. The rows come
  // into being as their keys appear; a key line takes at least two bytes,
  // which bounds the room a count can ask for.
  std::vector<TaskRow> rows;
  std::vector<std::uint8_t> found;
  if (count > 0) {
    rows.reserve(std::min(std::size_t(count), ini.SectionSize(kTasks) / 2));
    found.reserve(rows.capacity());
  }
  const std::size_t keys = ReadRowKeys(ini, [&](std::size_t i) {
    if (i >= std::size_t(std::max(count, 0)) || i >= rows.capacity()) return std::pair<TaskRow*, std::uint8_t*>();
    if (i >= rows.size()) rows.resize(i + 1), found.resize(i + 1);
    return std::pair(&rows[i], &found[i]);
  });
  // A count beyond the number of keys cannot be right, and could not be read in reasonable time.
  if (count < 0 || std::size_t(count) > keys) {
    if (!IsFile(ini.FileName())) return {};  // creating it failed; nothing to repair
    MessageDlg(kDamagedFileMessage, TMsgDlgType::mtError, mbOK);
    rows = RecoverRows(ini);
    WriteRows(ini, rows);
    ini.UpdateFile();
    return rows;
  }
  rows.resize(std::size_t(count));  // rows without a key of their own, at the end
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
  WriteRows(ini, rows);
  ini.UpdateFile();
}
