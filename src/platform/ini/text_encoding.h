#pragma once
// The two character sets an INI file may be in: UTF-8 (the locale's), or
// Windows-1252 for files written by older programs.
#include <optional>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// Empty when the text (valid UTF-8) holds a character Windows-1252 cannot encode.
std::optional<std::string> Utf8ToWindows1252(std::string_view text);
