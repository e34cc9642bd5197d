#pragma once
// The program's settings, kept in the INI file's [Settings] section, each
// described by one row of one table (task_settings.cpp): its key, its
// default, how it is read and written, how a merge treats it. Load, save,
// merge and the recovery file all go through the table, so that a second
// setting is a field here and a row there.
#include "core/ini/ini_file.h"

#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::string_view kSettingsSection = "Settings";

struct TaskSettings {
  bool AutoDeactivateTasks = false;  // the rows' defaults, as the table's

  friend bool operator==(const TaskSettings&, const TaskSettings&) = default;
};

// How a save that takes in another program's file treats a setting.
enum class TSettingMerge : std::uint8_t {
  OursWhereChanged,  // this program's value where it changed it since the read, else the file's
};

// One setting: a flag, read and written as the INI file's booleans.
struct SettingRow {
  std::string_view Key;
  bool TaskSettings::*Field;
  bool Default;
  TSettingMerge Merge;
};

std::span<const SettingRow> SettingRows();

// Every setting from the section, its default where it has no key.
TaskSettings ReadSettings(const TIniFile& ini, std::string_view section = kSettingsSection);
void WriteSettings(TIniFile& ini, const TaskSettings& settings, std::string_view section = kSettingsSection);

// The settings as a merge with what the file holds now (theirs) leaves them.
TaskSettings MergeSettings(const TaskSettings& base, const TaskSettings& ours, const TaskSettings& theirs);

// The settings this program changed since it read the file, for a save
// that could not be written: a bit for each row, from the first.
struct SettingChanges {
  TaskSettings Values;
  std::uint32_t Changed = 0;

  bool empty() const { return Changed == 0; }
  friend bool operator==(const SettingChanges&, const SettingChanges&) = default;
};
SettingChanges ChangedSettings(const TaskSettings& base, const TaskSettings& ours);
// What the file holds now with those changes.
TaskSettings WithSettingChanges(const TaskSettings& current, const SettingChanges& changes);
// Only the changed ones are written, and only the keys found are read.
void WriteSettingChanges(TIniFile& ini, const SettingChanges& changes, std::string_view section = kSettingsSection);
SettingChanges ReadSettingChanges(const TIniFile& ini, std::string_view section = kSettingsSection);
