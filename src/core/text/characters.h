#pragma once
// Classes of characters, by their Unicode numbers, as the locale's date
// formats need them: what separates numbers, what is a blank, and letters
// without regard to case.
#include <string_view>

// A punctuation mark (Unicode's categories P*): ".", "/", "-", "،", "。".
bool IsPunctuation(char32_t c);
// White space: Unicode's separators (Z*), the ASCII controls tab to
// carriage return, U+0085.
bool IsSpace(char32_t c);
// The lower-case form of a letter (by the C library's Unicode tables), any
// other character as it is.
char32_t LowerCase(char32_t c);
