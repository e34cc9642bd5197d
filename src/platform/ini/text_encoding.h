#pragma once
// The two character sets an INI file may be in: UTF-8 (the locale's), or
// Windows-1252 for files written by older programs.
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);
QString DecodeWindows1252(std::string_view bytes);
// Empty when the text holds a character Windows-1252 cannot encode.
std::optional<std::string> EncodeWindows1252(const QString& text);
std::string Windows1252ToUtf8(std::string_view bytes);

// Whether EncodeWindows1252 would succeed.
bool FitsWindows1252(QStringView text);
// Write the text in the character set to `out`, as QString::toUtf8 and
// EncodeWindows1252 give it, and return the end of what was written; with
// breaksToBlanks every CR and LF becomes a blank. `out` needs room for three
// bytes (UTF-8) or one byte (Windows-1252) per UTF-16 unit; EncodeWindows1252To
// expects a text for which FitsWindows1252 holds.
char* EncodeUtf8To(char* out, QStringView text, bool breaksToBlanks = false);
char* EncodeWindows1252To(char* out, QStringView text, bool breaksToBlanks = false);
// The text in UTF-8, as QString::toStdString gives it, in one allocation.
std::string ToUtf8(QStringView text);
