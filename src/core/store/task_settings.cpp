/*
 * Drives every settings operation from one constant table whose rows pair an INI key with a
 * TaskSettings member, its default and a merge rule. Reading, writing, merging and the recovery
 * file's partial changes all loop over the table. Rows are indexed by position, so bit i of a
 * SettingChanges mask stands for row i.
 */
#include "task_settings.h"

namespace {

constexpr SettingRow kRows[] = {
    {"AutoDeactivateTasks", &TaskSettings::AutoDeactivateTasks, false, TSettingMerge::OursWhereChanged},
};
static_assert(std::size(kRows) <= 32, "SettingChanges keeps a bit for each row");

constexpr bool DefaultsAgree() {
  for (const SettingRow& row : kRows)
    if (TaskSettings{}.*row.Field != row.Default) return false;
  return true;
}
// Checked at compile time, so a field's initializer and its row's Default cannot drift apart;
// ReadSettings uses Default for absent keys.
static_assert(DefaultsAgree(), "a setting's default is its row's");

constexpr std::uint32_t Bit(std::size_t row) { return std::uint32_t(1) << row; }

}  // namespace

std::span<const SettingRow> SettingRows() { return kRows; }

TaskSettings ReadSettings(const TIniFile& ini, std::string_view section) {
  TaskSettings settings;
  for (const SettingRow& row : kRows) settings.*row.Field = ini.ReadBool(section, row.Key, row.Default);
  return settings;
}

void WriteSettings(TIniFile& ini, const TaskSettings& settings, std::string_view section) {
  for (const SettingRow& row : kRows) ini.WriteBool(section, row.Key, settings.*row.Field);
}

TaskSettings MergeSettings(const TaskSettings& base, const TaskSettings& ours, const TaskSettings& theirs) {
  // Starts from the file's values, so a setting this program never changed follows the other
  // program.
  TaskSettings merged = theirs;
  for (const SettingRow& row : kRows) switch (row.Merge) {
      case TSettingMerge::OursWhereChanged:
        // Read false, ours true, file false gives true; ours left false gives the file's value.
        if (ours.*row.Field != base.*row.Field) merged.*row.Field = ours.*row.Field;
        break;
    }
  return merged;
}

SettingChanges ChangedSettings(const TaskSettings& base, const TaskSettings& ours) {
  SettingChanges changes{ours, 0};
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (ours.*kRows[i].Field != base.*kRows[i].Field) changes.Changed |= Bit(i);
  return changes;
}

TaskSettings WithSettingChanges(const TaskSettings& current, const SettingChanges& changes) {
  TaskSettings settings = current;
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (changes.Changed & Bit(i)) settings.*kRows[i].Field = changes.Values.*kRows[i].Field;
  return settings;
}

void WriteSettingChanges(TIniFile& ini, const SettingChanges& changes, std::string_view section) {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (changes.Changed & Bit(i)) ini.WriteBool(section, kRows[i].Key, changes.Values.*kRows[i].Field);
}

SettingChanges ReadSettingChanges(const TIniFile& ini, std::string_view section) {
  SettingChanges changes;
  // Only the presence of a key sets its bit; values are read afterwards with defaults, and an
  // absent key's value is passed over through its clear bit.
  ini.VisitSection(section, [&](std::string_view key, std::string_view) {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
      if (SameIniName(key, kRows[i].Key)) changes.Changed |= Bit(i);
  });
  changes.Values = ReadSettings(ini, section);
  return changes;
}
