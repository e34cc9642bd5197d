#pragma once
// The program keeps its texts in UTF-8, as the INI file holds them, in
// std::string and std::string_view; the windows convert them at their edge
// (windows/kit/qt_text.h). Here: reading the characters of such a text.
#include <cstddef>
#include <string>
#include <string_view>

// Whether the bytes are UTF-8: no overlong form, no surrogate, nothing past
// U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// One character of a text: its number and how many bytes it takes.
struct TCharacter {
  char32_t Code = 0;
  std::size_t Length = 0;
};

// The character at the start of the text. A byte that begins no valid
// sequence is one character of its own, U+FFFD; an empty text gives Length 0.
TCharacter CharacterAt(std::string_view text);

// The character's UTF-8 bytes appended to out.
void AppendUtf8(std::string& out, char32_t code);
std::string Utf8Of(char32_t code);
