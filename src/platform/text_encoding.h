#pragma once
// The two character sets an INI file may be in: UTF-8 (the locale's), or
// Windows-1252 for files written by older programs.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);
QString DecodeWindows1252(std::string_view bytes);
// Empty when the text holds a character Windows-1252 cannot encode.
std::optional<std::string> EncodeWindows1252(const QString& text);
std::string Windows1252ToUtf8(std::string_view bytes);
