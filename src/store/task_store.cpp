#include "task_store.h"

#include "platform/command_line.h"
#include "platform/ini_file.h"
#include "platform/message_dialog.h"
#include "tools/tools.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cctype>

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
    std::copy(prefix.begin(), prefix.end(), FBuffer);
    FLength = std::size_t(std::to_chars(FBuffer + prefix.size(), FBuffer + sizeof FBuffer, index).ptr - FBuffer);
  }
  operator std::string_view() const { return {FBuffer, FLength}; }

 private:
  char FBuffer[32];
  std::size_t FLength;
};

TaskRow ReadRow(const TIniFile& ini, int i) {
  return {ini.ReadString(kTasks, IndexedKey(kDate, i), QString()),
          ini.ReadString(kTasks, IndexedKey(kMessage, i), QString()),
          ini.ReadBool(kTasks, IndexedKey(kEnabled, i), true)};
}

void WriteRows(TIniFile& ini, const std::vector<TaskRow>& rows) {
  ini.WriteInteger(kTasks, kTaskCount, int(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ini.WriteString(kTasks, IndexedKey(kDate, int(i)), rows[i].DateText);
    ini.WriteString(kTasks, IndexedKey(kMessage, int(i)), rows[i].Message);
    ini.WriteBool(kTasks, IndexedKey(kEnabled, int(i)), rows[i].Enabled);
  }
}

// The index of a row key ("date7", "Message12"), or -1 for any other key.
int RowIndexOf(std::string_view key) {
  for (const std::string_view prefix : {kDate, kMessage, kEnabled}) {
    if (key.size() <= prefix.size()) continue;
    if (!std::equal(prefix.begin(), prefix.end(), key.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); }))
      continue;
    const std::string_view digits = key.substr(prefix.size());
    // "Date01" is not the key of row 1, nor "Date-0" (from_chars takes a sign) that of row 0.
    if (digits.front() < '0' || digits.front() > '9' || (digits.size() > 1 && digits.front() == '0')) return -1;
    int index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return error == std::errc() && end == digits.data() + digits.size() ? index : -1;
  }
  return -1;
}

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

bool ReadAutoDeactivate(const QString& iniFileName) {
  return TIniFile(iniFileName).ReadBool(kSettings, kAutoDeactivate, false);
}

std::vector<TaskRow> LoadRows(const QString& iniFileName) {
  TIniFile ini(iniFileName);
  const int count = ini.ReadInteger(kTasks, kTaskCount, -1);
  // A count beyond the number of keys cannot be right, and could not be read in reasonable time.
  const bool damaged = count < 0 || std::size_t(count) > ini.SectionKeyCount(kTasks);
  if (damaged) {
    if (!QFileInfo(iniFileName).isFile()) return {};  // creating it failed; nothing to repair
    MessageDlg(kDamagedFileMessage, TMsgDlgType::mtError, mbOK);
    std::vector<TaskRow> rows = RecoverRows(ini);
    ini.EraseSection(kTasks);
    WriteRows(ini, rows);
    ini.UpdateFile();
    return rows;
  }
  std::vector<TaskRow> rows;
  rows.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) rows.push_back(ReadRow(ini, i));
  return rows;
}

void SaveTasks(const QString& iniFileName, bool autoDeactivate, const std::vector<TaskRow>& rows) {
  TIniFile ini(iniFileName);
  ini.EraseSection(kTasks);
  ini.WriteBool(kSettings, kAutoDeactivate, autoDeactivate);
  WriteRows(ini, rows);
  ini.UpdateFile();
}
