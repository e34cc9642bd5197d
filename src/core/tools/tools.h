#pragma once
// Small text and path helpers of the program, on UTF-8 texts and paths as
// the system holds them.
#include <string>
#include <string_view>

// The text with every blank (character 32) removed; tabs and all else stay.
std::string StripBlanks(std::string_view text);
// The text with the directory separator appended, unless it is empty or
// already ends in one.
std::string AddBackslash(std::string_view path);
// The file-name part of a path without its extension (from its last ".").
std::string FileNameNoExt(std::string_view path);
// The directory of the running executable, with a trailing separator.
std::string GetExeDir();
