#pragma once
// The character sets an INI file may be in: UTF-8 (the locale's),
// Windows-1252 for files written by older programs, and UTF-16 in either
// byte order for files saved as "Unicode" by Windows editors. The file is
// held as UTF-8 in memory whatever it is in.
#include "core/text/utf8.h"

#include <optional>
#include <string>
#include <string_view>

std::string Windows1252ToUtf8(std::string_view bytes);
// Empty when the text (valid UTF-8) holds a character Windows-1252 cannot encode.
std::optional<std::string> Utf8ToWindows1252(std::string_view text);

// UTF-16 code units (an even number of bytes, no mark) to UTF-8. A unit
// without its pair (a lone surrogate) is encoded as UTF-8 would encode its
// number, so that Utf8ToUtf16 gives it back: every file survives a round trip.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
std::string Utf8ToUtf16(std::string_view text, bool bigEndian);
