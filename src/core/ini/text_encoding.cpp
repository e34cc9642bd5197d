/*
 * Converts text between UTF-8 and either Windows-1252 or UTF-16 in either byte order; kHigh is the
 * only table, used forwards for bytes 0x80..0x9F and searched backwards by ToByte.
 */
#include "text_encoding.h"

#include <array>

namespace {
// 0x80..0x9F; the rest of Windows-1252 is Latin-1. Unassigned bytes map to
// the C1 control of the same value, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a character, or -1.
int ToByte(char32_t u) {
  // ASCII and U+00A0..U+00FF map to the byte of the same value (U+00E9 gives 0xE9); any other
  // character is looked for among the 32 entries, entry i giving byte 0x80 + i.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return int(u);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == u) return int(0x80 + i);
  return -1;
}
}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // A byte from 0xA0 up is its own code point: 0xE9 becomes U+00E9, two bytes in UTF-8.
    if (b < 0x80)
      out += c;
    else
      AppendUtf8(out, b < 0xA0 ? kHigh[b - 0x80] : char32_t(b));
  }
  return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const TCharacter c = CharacterAt(text);
    const int b = ToByte(c.Code);  // a byte that is no UTF-8 reads as U+FFFD, which has none
    // One character without a byte fails the whole text, not just that character.
    if (b < 0) return std::nullopt;
    out += char(b);
    text.remove_prefix(c.Length);
  }
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  const auto unitAt = [&](std::size_t i) {
    const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    return char32_t(hi << 8 | lo);
  };
  std::string out;
  out.reserve(bytes.size());
  // A unit needs both of its bytes, so a trailing odd byte is left out.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unitAt(i);
    // Only a high surrogate followed by a low one joins: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600; otherwise the unit goes out alone.
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unitAt(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  const auto put = [&](char32_t unit) {
    const char hi = char(unit >> 8), lo = char(unit & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte alone and continuation bytes are not checked; a sequence
    // cut short at the end keeps only the bits present.
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k) c = c << 6 | (text[i + k] & 0x3F);
    i += n;
    // 0x1F600 splits back into D83D and DE00.
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}
