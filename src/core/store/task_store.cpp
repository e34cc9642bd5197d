#include "task_store.h"

#include "core/os/files/directories.h"
#include "core/os/files/user_dirs.h"
#include "core/os/process/command_line.h"
#include "core/tools/tools.h"
#include "ini_location.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

namespace {

constexpr std::string_view kTasks = "Tasks";
constexpr std::string_view kTaskCount = "TaskCount";
constexpr std::string_view kDate = "Date";
constexpr std::string_view kMessage = "Message";
constexpr std::string_view kEnabled = "Enabled";
// A task's keys of its own, each written only for a task that has it: a
// program that knows only the three above reads the task as an ordinary
// one. The end of a put-off ("Später erinnern"), the rule it repeats by,
// the days it reminds ahead, the day it was last listed ahead.
struct ExtraKey {
  std::string_view Name;
  TaskExtra Field;
};
constexpr ExtraKey kExtraKeys[] = {{"Snooze", &TaskExtras::PutOff},
                                   {"Repeat", &TaskExtras::Repeat},
                                   {"Ahead", &TaskExtras::Ahead},
                                   {"Listed", &TaskExtras::Listed}};

// The field of a row key: the three, then one bit for each extra key.
using RowField = std::uint8_t;
constexpr RowField kDateField = 1, kMessageField = 2, kEnabledField = 4, kFirstExtraField = 8;
constexpr RowField ExtraField(std::size_t extra) { return RowField(kFirstExtraField << extra); }
// The keys a program that knows no key of a task's own reads: one of them
// makes a row a task.
constexpr std::uint8_t kTaskFields = kDateField | kMessageField | kEnabledField;

struct RowKey {
  RowField Field;
  std::size_t Index;
};

// The field and row of a row key ("date7", "Message12"): decimal digits
// after the name, without a sign or a leading zero ("Date01" is not row 1).
std::optional<RowKey> RowKeyOf(std::string_view key) {
  std::string_view name;
  RowField field = 0;
  // One look at the first letter sorts out every other key.
  const char first = key.empty() ? '\0' : char(key.front() & ~0x20);
  switch (first) {
    case 'D': name = kDate, field = kDateField; break;
    case 'M': name = kMessage, field = kMessageField; break;
    case 'E': name = kEnabled, field = kEnabledField; break;
    default:
      for (std::size_t i = 0; i < std::size(kExtraKeys); ++i)
        if (kExtraKeys[i].Name.front() == first) name = kExtraKeys[i].Name, field = ExtraField(i);
      if (!field) return std::nullopt;
  }
  if (key.size() <= name.size() || (!key.starts_with(name) && !SameIniName(key.substr(0, name.size()), name)))
    return std::nullopt;
  const std::string_view digits = key.substr(name.size());
  if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::size_t index = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    index = index * 10 + std::size_t(c - '0');
  }
  return RowKey{field, index};
}

// The extra key a field stands for.
const ExtraKey& ExtraKeyOf(RowField field) {
  std::size_t i = 0;
  while (ExtraField(i) != field) ++i;
  return kExtraKeys[i];
}

// The task section as one pass over its keys finds it.
class TaskSection {
 public:
  explicit TaskSection(const TIniFile& ini, std::string_view name = kTasks)
      : FRows(ini.Text()), FDenseLimit(ini.SectionSize(name) / 2 + 1) {
    ini.VisitSection(name, [this](std::string_view key, std::string_view value) { Take(key, value); });
  }

  // The count is missing, not a number or negative, larger than the keys
  // could hold, or smaller than a row key says.
  bool Damaged() const { return FCount < 0 || std::size_t(FCount) > FKeys || FRowsFound > std::size_t(FCount); }

  // Rows 0 to count - 1, those without keys of their own empty and enabled.
  TaskList SoundRows() && {
    for (std::size_t i = FRows.size(); i < std::size_t(FCount); ++i) FRows.Append({}, {}, true);
    while (FRows.size() > std::size_t(FCount)) FRows.Erase(FRows.size() - 1);  // put-offs alone beyond the count
    return std::move(FRows);
  }

  // Every row that still has a key, in index order; beyond the count a
  // put-off alone is no task (it belongs to none the file still holds).
  TaskList RecoveredRows() const {
    TaskList rows(FRows.Source());
    for (std::size_t i = 0; i < FRows.size(); ++i)
      if (IsTask(i, FFound[i])) rows.Append({FRows[i].DateText, FRows[i].Message, FRows[i].Enabled}, FRows.Extras(i));
    for (const auto& [index, entry] : FSparse)
      if (IsTask(index, entry.Found))
        rows.Append({entry.Row.DateText, entry.Row.Message, entry.Row.Enabled}, entry.Extras);
    return rows;
  }

 private:
  void Take(std::string_view key, std::string_view value) {
    ++FKeys;
    if (!FCountSeen && SameIniName(key, kTaskCount)) {
      FCountSeen = true;
      FCount = ParseIniInteger(value).value_or(-1);
      if (FRows.empty() && FCount > 0) FRows.Reserve(std::min(std::size_t(FCount), FDenseLimit));
      return;
    }
    const std::optional<RowKey> k = RowKeyOf(key);
    if (!k) return;
    // A row index beyond any count the section's keys could hold is kept
    // apart, so that a key like Date99999999 asks for no room.
    if (k->Index >= FDenseLimit) {
      SparseRow& row = FSparse[k->Index];
      if (row.Found & k->Field) return;
      Found(k->Index, row.Found, k->Field);
      row.Found |= k->Field;
      Set(row, k->Field, value);
      return;
    }
    while (FRows.size() <= k->Index) FRows.Append({}, {}, true), FFound.push_back(0);
    std::uint8_t& found = FFound[k->Index];
    if (found & k->Field) return;  // the first of duplicate keys wins
    Found(k->Index, found, k->Field);
    found |= k->Field;
    switch (k->Field) {
      case kDateField: FRows.SetDateText(k->Index, value); break;
      case kMessageField: FRows.SetMessage(k->Index, value); break;
      case kEnabledField: FRows.SetEnabled(k->Index, ParseIniBool(value, true)); break;
      default: FRows.SetExtra(k->Index, ExtraKeyOf(k->Field).Field, value); break;
    }
  }

  bool IsTask(std::size_t index, std::uint8_t found) const {
    return index < std::size_t(std::max(FCount, 0)) ? found != 0 : (found & kTaskFields) != 0;
  }
  // One more than the highest row a key of a task names; a put-off alone names none.
  void Found(std::size_t index, std::uint8_t found, RowField field) {
    if ((field & kTaskFields) != 0 && (found & kTaskFields) == 0) FRowsFound = std::max(FRowsFound, index + 1);
  }

  struct SparseRow {
    Task Row;
    TaskExtras Extras;
    std::uint8_t Found = 0;  // the fields found
  };

  static void Set(SparseRow& row, RowField field, std::string_view value) {
    switch (field) {
      case kDateField: row.Row.DateText = value; break;
      case kMessageField: row.Row.Message = value; break;
      case kEnabledField: row.Row.Enabled = ParseIniBool(value, true); break;
      default: row.Extras.*ExtraKeyOf(field).Field = value; break;
    }
  }

  TaskList FRows;
  std::vector<std::uint8_t> FFound;  // the fields found of each row
  std::map<std::size_t, SparseRow> FSparse;
  const std::size_t FDenseLimit;
  std::size_t FKeys = 0;
  std::size_t FRowsFound = 0;  // one more than the highest row index with a key of a task
  int FCount = -1;
  bool FCountSeen = false;
};

void WriteTaskSection(TIniFile& ini, const TaskList& rows, std::string_view sectionName = kTasks) {
  ProfileFile::SectionWriter section = ini.ReplaceSection(sectionName);
  section.Add(kTaskCount, std::to_string(rows.size()));
  // The keys of a row share its number: "Date", "Message", "Enabled" are put before it in one buffer.
  char key[32];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    char digits[24];
    const std::string_view number(digits, std::size_t(std::to_chars(digits, std::end(digits), i).ptr - digits));
    const auto keyOf = [&](std::string_view name) {
      std::copy(number.begin(), number.end(), std::copy(name.begin(), name.end(), key));
      return std::string_view(key, name.size() + number.size());
    };
    section.Add(keyOf(kDate), rows[i].DateText);
    section.Add(keyOf(kMessage), rows[i].Message);
    section.Add(keyOf(kEnabled), rows[i].Enabled ? "1" : "0");
    if (const TaskExtras& extras = rows.Extras(i); !extras.empty())
      for (const ExtraKey& extra : kExtraKeys)
        if (const std::string_view value = extras.*extra.Field; !value.empty()) section.Add(keyOf(extra.Name), value);
  }
  section.Commit();
}

}  // namespace

std::string PrepareIniFileOfProgram(std::string* problem) {
  return LocateIniFile(GetExeDir(), FileNameNoExt(ParamStr(0)), UserIniDirectory(), ConfigDirectories(), problem);
}

void EnsureDefaultFile(const std::string& iniFileName, const TNewFileHook& onNewFile) {
  if (IsFile(iniFileName)) return;
  TIniFile ini(iniFileName, onNewFile);
  ini.WriteString(kTasks, "Date0", "1.11.98");
  ini.WriteString(kTasks, "Message0", "Welcome to Nudgel 2.0!");
  ini.WriteBool(kTasks, "Enabled0", true);
  ini.WriteInteger(kTasks, kTaskCount, 1);
  ini.UpdateFile();
}

StoredTasks LoadTasks(const TIniFile& ini) {
  StoredTasks tasks;
  tasks.Settings = ReadSettings(ini);
  TaskSection section(ini);
  if (!section.Damaged()) {
    tasks.Rows = std::move(section).SoundRows();
    return tasks;
  }
  // A file that could not be created has nothing to repair.
  if (!IsFile(ini.FileName())) return tasks;
  tasks.Damaged = true;
  tasks.Rows = section.RecoveredRows();
  return tasks;
}

void RepairTasks(TIniFile& ini, const StoredTasks& tasks) {
  WriteTaskSection(ini, tasks.Rows);
  ini.UpdateFile();
}

void SaveTasks(TIniFile& ini, const StoredTasks& tasks) {
  // The setting first: a [Settings] section made here goes before the task
  // section written after it, as when the task section goes first.
  WriteSettings(ini, tasks.Settings);
  WriteTaskSection(ini, tasks.Rows);
  ini.UpdateFile();
}

TaskList LoadRows(const TIniFile& ini, std::string_view section) {
  // Written by the program itself with every key of every row: a row
  // without any is no task, whatever the count says.
  return TaskSection(ini, section).RecoveredRows();
}

void WriteRows(TIniFile& ini, std::string_view section, const TaskList& rows) { WriteTaskSection(ini, rows, section); }

void SaveTasks(const std::string& iniFileName, const StoredTasks& tasks) {
  TIniFile ini(iniFileName);
  SaveTasks(ini, tasks);
}
