#include "unsaved_changes.h"

#include "merge_counts.h"
#include "task_content.h"
#include "task_store.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::string_view kAdded = "Added";
constexpr std::string_view kRemoved = "Removed";
constexpr std::string_view kRecovery = "Recovery";

// The tasks of `from` that `without` does not hold (as many times as it
// lacks them), in from's order, and the rows they stand in.
TaskList Beyond(const TaskList& from, const TaskList& without, std::vector<std::size_t>* rows = nullptr) {
  TaskCounts left = CountsOf(without);
  TaskList beyond;
  for (std::size_t i = 0; i < from.size(); ++i) {
    const TaskContent task = ContentOf(from, i);
    const auto it = left.find(task);
    if (it != left.end() && it->second > 0) {
      --it->second;
      continue;
    }
    beyond.Append(task.Row, task.Extras);
    if (rows) rows->push_back(i);
  }
  return beyond;
}

std::string AtKey(std::size_t i) { return "At" + std::to_string(i); }

}  // namespace

UnsavedChanges ChangesBetween(const StoredTasks& base, const StoredTasks& ours) {
  UnsavedChanges changes;
  changes.Added = Beyond(ours.Rows, base.Rows, &changes.AddedAt);
  changes.Removed = Beyond(base.Rows, ours.Rows);
  changes.Settings = ChangedSettings(base.Settings, ours.Settings);
  return changes;
}

StoredTasks WithChanges(const StoredTasks& current, const UnsavedChanges& changes) {
  // As a merge counts: as if this program had read the tasks it took away
  // and held those it added, with the file now as the other side.
  const TaskCounts removed = CountsOf(changes.Removed), added = CountsOf(changes.Added), now = CountsOf(current.Rows);
  TaskCounts kept;
  const auto keep = [&](const TaskContent& task) {
    if (!kept.contains(task))
      kept[task] = MergedCount(CountIn(removed, task), CountIn(added, task), CountIn(now, task));
    if (kept[task] == 0) return false;
    --kept[task];
    return true;
  };
  StoredTasks merged;
  merged.Settings = WithSettingChanges(current.Settings, changes.Settings);
  merged.Rows = TaskList(current.Rows.Source());
  // The file's tasks where it holds them, the added ones back in their rows.
  std::vector<TaskContent> rows;
  for (std::size_t i = 0; i < current.Rows.size(); ++i)
    if (const TaskContent task = ContentOf(current.Rows, i); keep(task)) rows.push_back(task);
  for (std::size_t i = 0; i < changes.Added.size(); ++i)
    if (const TaskContent task = ContentOf(changes.Added, i); keep(task)) {
      const std::size_t at = i < changes.AddedAt.size() ? std::min(changes.AddedAt[i], rows.size()) : rows.size();
      rows.insert(rows.begin() + std::ptrdiff_t(at), task);
    }
  for (const TaskContent& task : rows) merged.Rows.Append(task.Row, task.Extras);
  return merged;
}

void WriteChanges(TIniFile& recovery, const UnsavedChanges& changes, const std::string& iniFileName) {
  for (const std::string_view section : {kRecovery, kSettingsSection, kAdded, kRemoved}) recovery.EraseSection(section);
  recovery.WriteString(kRecovery, "File", iniFileName);
  WriteSettingChanges(recovery, changes.Settings);
  WriteRows(recovery, kAdded, changes.Added);
  for (std::size_t i = 0; i < changes.AddedAt.size(); ++i)
    recovery.WriteInteger(kAdded, AtKey(i), int(std::min<std::size_t>(changes.AddedAt[i], 0x7FFFFFFF)));
  WriteRows(recovery, kRemoved, changes.Removed);
}

namespace {

// The row of the added task i from its key "At<i>" (decimal, no leading
// zero), as one pass over the section finds them; the first of two wins.
std::optional<std::size_t> AtIndexOf(std::string_view key) {
  if (key.size() < 3 || !SameIniName(key.substr(0, 2), "At")) return std::nullopt;
  const std::string_view digits = key.substr(2);
  if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::size_t index = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    index = index * 10 + std::size_t(c - '0');
  }
  return index;
}

}  // namespace

UnsavedChanges ReadChanges(const TIniFile& recovery) {
  UnsavedChanges changes;
  changes.Added = LoadRows(recovery, kAdded);
  std::vector<std::optional<std::size_t>> at(changes.Added.size());
  recovery.VisitSection(kAdded, [&](std::string_view key, std::string_view value) {
    const std::optional<std::size_t> i = AtIndexOf(key);
    if (i && *i < at.size() && !at[*i]) at[*i] = std::size_t(std::max(0, ParseIniInteger(value).value_or(int(*i))));
  });
  for (std::size_t i = 0; i < at.size(); ++i) changes.AddedAt.push_back(at[i].value_or(i));
  changes.Removed = LoadRows(recovery, kRemoved);
  changes.Settings = ReadSettingChanges(recovery);
  return changes;
}
