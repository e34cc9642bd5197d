#pragma once
// What tests and fuzzers ask of a parsed INI file beyond what the program
// reads: every key line of a section, and how many there are.
#include "core/ini/profile_file.h"

#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, std::string>> SectionEntries(const ProfileFile& file,
                                                                       std::string_view section) {
  std::vector<std::pair<std::string, std::string>> entries;
  file.VisitSection(section, [&](std::string_view key, std::string_view value) {
    entries.emplace_back(std::string(key), std::string(value));
  });
  return entries;
}

inline std::size_t KeyCount(const ProfileFile& file, std::string_view section) {
  return SectionEntries(file, section).size();
}
