// Fuzzes the task store with whole INI files: the input is the file, the
// store loads it, and nothing the file held may be lost.
// - A sound task count is obeyed: the rows are read as they stand and the
//   file is not touched.
// - A damaged count (missing, negative, beyond the keys, or short of a row
//   key) is reported; every row that still has one of its keys (DateN,
//   MessageN, EnabledN, SnoozeN) comes back in index order with the values the file
//   held, no row without a key appears, the repaired file loads again as
//   sound, and every other section is kept as it was.
// - Saving the loaded rows and loading them again gives the same rows.
// The file is read as the profile functions read it (ProfileFile's rules):
// a duplicated section by its first copy only, values byte for byte (a
// leading U+FEFF too), UTF-16 after its mark.
#include "check.h"
#include "core/ini/ini_file.h"
#include "core/ini/profile_file.h"
#include "core/store/task_store.h"
#include "support/profile_entries.h"
#include "support/stored_rows.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace {

std::string gFileName;

std::string ReadAll() {
  std::ifstream file(gFileName, std::ios::binary);
  FUZZ_CHECK(file, "cannot read " + gFileName);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& bytes) {
  std::ofstream file(gFileName, std::ios::binary | std::ios::trunc);
  FUZZ_CHECK(file, "cannot write " + gFileName);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  FUZZ_CHECK(file.good(), "short write");
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The row a key belongs to: "date" / "message" / "enabled" / "snooze" in any case,
// then the index in plain decimal without leading zeros.
std::optional<int> RowOf(const std::string& key) {
  const std::string lower = Lower(key);
  for (const std::string prefix : {"date", "message", "enabled", "snooze"}) {
    if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = lower.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    int index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return index;
  }
  return std::nullopt;
}

// A value as the file holds it, in UTF-8 bytes, from the section's key lines.
std::optional<std::string> RawValue(const ProfileFile& file, const std::string& key) {
  std::optional<std::string> value;
  file.VisitSection("Tasks", [&](std::string_view k, std::string_view v) {
    if (!value && Lower(std::string(k)) == Lower(key)) value = std::string(v);
  });
  return value;
}

TaskRow RowFromFile(const ProfileFile& file, int i) {
  const auto text = [&](const char* prefix) {
    return RawValue(file, prefix + std::to_string(i)).value_or(std::string());
  };
  bool enabled = true;
  if (const auto flag = file.Read("Tasks", "Enabled" + std::to_string(i)))
    if (const auto number = ParseIniInteger(*flag)) enabled = *number != 0;
  return {text("Date"), text("Message"), enabled};
}

// Every section but the task section, as the reader sees it.
std::vector<std::vector<std::pair<std::string, std::string>>> OtherSections(const ProfileFile& file,
                                                                            const std::set<std::string>& names) {
  std::vector<std::vector<std::pair<std::string, std::string>>> out;
  for (const std::string& name : names)
    if (name != "tasks") out.push_back(SectionEntries(file, name));
  return out;
}

std::vector<std::string> SectionHeaders(const std::string& bytes) {
  std::vector<std::string> names;
  std::size_t pos = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (pos <= bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + pos, end - pos);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.front() == '[') {
      std::string_view name = line.substr(1);
      name = name.substr(0, name.find(']'));
      while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
      names.push_back(Lower(std::string(name)));
    }
    pos = end + 1;
  }
  return names;
}

std::set<std::string> SectionNames(const std::string& bytes) {
  const std::vector<std::string> headers = SectionHeaders(bytes);
  return {headers.begin(), headers.end()};
}

// What a save or a repair wrote reads back as those rows. Where the file has
// a second [Tasks], the writes go into it as the profile functions' would,
// and its keys of higher rows stay: such a file reads as damaged, with the
// written rows first and the rows of those keys after them.
void CheckReadsBack(const std::vector<TaskRow>& rows, std::size_t taskCopies, const char* what) {
  const StoredTasks again = LoadFrom(gFileName);
  const std::vector<TaskRow> back = RowsOf(again.Rows);
  if (taskCopies > 1 && again.Damaged)
    FUZZ_CHECK(back.size() >= rows.size() && std::equal(rows.begin(), rows.end(), back.begin()), what);
  else
    FUZZ_CHECK(!again.Damaged && back == rows, what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // On a memory file system where there is one: every save syncs the file.
  struct stat shm {};
  std::string pattern =
      ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm/nudgel-fuzz-XXXXXX" : "/tmp/nudgel-fuzz-XXXXXX";
  const char* dir = mkdtemp(pattern.data());
  if (!dir) std::abort();
  gFileName = std::string(dir) + "/nudgel.Ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string before(reinterpret_cast<const char*>(data), size);
  WriteAll(before);

  const ProfileFile file = ProfileFile::Parse(before);
  const auto countText = file.Read("Tasks", "TaskCount");
  const int count = countText ? ParseIniInteger(*countText).value_or(-1) : -1;
  std::set<int> indexes, putOffs;  // the rows with a task key of their own, and with a put-off
  for (const auto& entry : SectionEntries(file, "Tasks"))
    if (const auto row = RowOf(entry.first))
      (Lower(entry.first).starts_with("snooze") ? putOffs : indexes).insert(*row);
  const bool damaged =
      count < 0 || std::size_t(count) > KeyCount(file, "Tasks") || (!indexes.empty() && *indexes.rbegin() >= count);
  // Beyond the count a put-off alone is no task.
  for (const int i : putOffs)
    if (i < count) indexes.insert(i);
  const std::set<std::string> names = SectionNames(before);
  const std::vector<std::string> headers = SectionHeaders(before);
  const std::size_t taskCopies = std::size_t(std::count(headers.begin(), headers.end(), "tasks"));

  std::optional<TIniFile> ini;
  StoredTasks loaded;
  try {
    ini.emplace(gFileName);
    loaded = LoadTasks(*ini);
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("LoadTasks raised: ") + e.what());
  }
  const std::vector<TaskRow> rows = RowsOf(loaded.Rows);
  FUZZ_CHECK(loaded.Damaged == damaged, damaged ? "a damaged count read as sound" : "a sound count read as damaged");
  FUZZ_CHECK(ReadAll() == before, "loading changed the file");

  std::vector<TaskRow> expected;
  if (!damaged) {
    for (int i = 0; i < count; ++i) expected.push_back(RowFromFile(file, i));
  } else {
    for (const int i : indexes) expected.push_back(RowFromFile(file, i));
    FUZZ_CHECK(rows.size() == expected.size(), std::to_string(rows.size()) + " rows recovered, the file has keys of " +
                                                   std::to_string(expected.size()));
    try {
      RepairTasks(*ini, loaded);
    } catch (const std::exception& e) {
      FUZZ_CHECK(false, std::string("RepairTasks raised: ") + e.what());
    }
    const std::string repaired = ReadAll();
    const ProfileFile after = ProfileFile::Parse(repaired);
    // Each value keeps its bytes and its character set: the other sections read as before.
    FUZZ_CHECK(OtherSections(after, SectionNames(before)) == OtherSections(file, SectionNames(before)),
               "a section other than Tasks changed");
    CheckReadsBack(rows, taskCopies, "the repaired file does not load as repaired");
  }
  FUZZ_CHECK(rows == expected, "the rows differ from what the file holds");

  // Saved and loaded again, the rows are the same.
  const bool autoDeactivate = size % 2 == 1;
  try {
    SaveTasks(gFileName, StoredTasks{{autoDeactivate}, loaded.Rows, false});
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("SaveTasks raised: ") + e.what());
  }
  CheckReadsBack(rows, taskCopies, "saved rows do not load back");
  FUZZ_CHECK(LoadFrom(gFileName).Settings.AutoDeactivateTasks == autoDeactivate, "the setting did not save");
  return 0;
}
