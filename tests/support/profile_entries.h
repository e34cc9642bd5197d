#pragma once
// What tests and fuzzers ask of a parsed INI file beyond what the program
// reads: every key line of a section, and how many there are.
#include "platform/ini/profile_file.h"
#include "platform/ini/text_encoding.h"
#include "platform/text/utf8.h"

#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, QString>> SectionEntries(const ProfileFile& file, std::string_view section) {
  std::vector<std::pair<std::string, QString>> entries;
  file.VisitSection(section, [&](std::string_view key, std::string_view value) {
    entries.emplace_back(std::string(key), FromUtf8(value));
  });
  return entries;
}

inline std::size_t KeyCount(const ProfileFile& file, std::string_view section) {
  return SectionEntries(file, section).size();
}
