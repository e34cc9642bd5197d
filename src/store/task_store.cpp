#include "task_store.h"

#include "platform/forms/message_dialog.h"
#include "platform/os/command_line.h"
#include "tools/tools.h"

#include <QFileInfo>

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

std::string Key(std::string_view prefix, std::size_t index) { return std::string(prefix) + std::to_string(index); }

enum RowField : std::uint8_t { kDateField = 1, kMessageField = 2, kEnabledField = 4 };

struct RowKey {
  RowField Field;
  std::size_t Index;
};

// The field and row of a row key ("date7", "Message12"): decimal digits
// after the name, without a sign or a leading zero ("Date01" is not row 1).
std::optional<RowKey> RowKeyOf(std::string_view key) {
  constexpr std::pair<std::string_view, RowField> kFields[] = {
      {"date", kDateField}, {"message", kMessageField}, {"enabled", kEnabledField}};
  for (const auto& [name, field] : kFields) {
    if (key.size() <= name.size() || !profile_detail::EqualsLower(key.substr(0, name.size()), name)) continue;
    const std::string_view digits = key.substr(name.size());
    if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    std::size_t index = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      index = index * 10 + std::size_t(c - '0');
    }
    return RowKey{field, index};
  }
  return std::nullopt;
}

// Reads every row key of the task section into the row rowOf(index)
// gives, with the fields it has found so far (none: the key is skipped),
// the first of duplicate keys winning, as a look-up of each key would.
template <typename RowOf>
void ReadRowKeys(const TIniFile& ini, RowOf&& rowOf) {
  ini.VisitSection(kTasks, [&](std::string_view key, std::string_view value) {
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
  for (std::size_t i = 0; i < rows.size(); ++i) {
    section.Add(Key(kDate, i), rows[i].DateText);
    section.Add(Key(kMessage, i), rows[i].Message);
    section.Add(Key(kEnabled, i), rows[i].Enabled ? "1" : "0");
  }
}

}  // namespace

QString IniFileNameOfProgram() { return GetExeDir() + FileNameNoExt(ParamStr(0)) + QStringLiteral(".Ini"); }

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
    WriteRows(ini, rows);
    ini.UpdateFile();
    return rows;
  }
  // One pass over the section instead of a look-up per key.
  std::vector<TaskRow> rows(static_cast<std::size_t>(count));
  std::vector<std::uint8_t> found(rows.size());
  ReadRowKeys(ini, [&](std::size_t i) {
    return i < rows.size() ? std::pair(&rows[i], &found[i]) : std::pair<TaskRow*, std::uint8_t*>();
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
  WriteRows(ini, rows);
  ini.UpdateFile();
}
