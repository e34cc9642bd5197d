/*
 * UTF-8 reading and writing by hand. SequenceLength is the single check of a sequence: IsValidUtf8
 * walks a text with it, skipping ASCII runs eight bytes at a time, and CharacterAt decodes what it
 * accepts; AppendUtf8 and Utf8Of encode a character number.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace {
// The length of the valid sequence at the start of the bytes, 0 for none.
std::size_t SequenceLength(const unsigned char* s, std::size_t available) {
  const unsigned b = s[0];
  if (b < 0x80) return 1;
  // The bound is checked first, so a sequence cut off by the text's end gives 0 instead of reading
  // past it.
  const auto continuation = [&](std::size_t i) { return i < available && (s[i] & 0xC0) == 0x80; };
  // 0xC0 and 0xC1 could only lead overlong forms; stray continuation bytes and 0xF5 upward reach
  // the final return of 0.
  if (b >= 0xC2 && b < 0xE0) return continuation(1) ? 2 : 0;
  if (b >= 0xE0 && b < 0xF0) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (b == 0xE0 && s[1] < 0xA0) return 0;   // overlong
    if (b == 0xED && s[1] >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (b >= 0xF0 && b < 0xF5) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (b == 0xF0 && s[1] < 0x90) return 0;   // overlong
    if (b == 0xF4 && s[1] >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}
}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    // Files are mostly ASCII: eight bytes at a time while no high bit is set.
    while (i + 8 <= n) {
      std::uint64_t block;
      // memcpy reads the block with no alignment demand; the mask tests each byte's high bit, so
      // one non-ASCII byte sends the scan to decode one sequence before the block scan resumes.
      std::memcpy(&block, s + i, 8);
      if (block & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const std::size_t length = SequenceLength(s + i, n - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

TCharacter CharacterAt(std::string_view text) {
  if (text.empty()) return {};
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = SequenceLength(s, text.size());
  switch (length) {
    case 1: return {s[0], 1};
    // Example: C3 A9 gives (0x03 << 6) | 0x29, that is U+00E9.
    case 2: return {char32_t(s[0] & 0x1F) << 6 | (s[1] & 0x3F), 2};
    case 3: return {char32_t(s[0] & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F), 3};
    case 4:
      return {char32_t(s[0] & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6 | (s[3] & 0x3F),
              4};
    // Length 1 lets a caller step over the bad byte and go on with the next.
    default: return {0xFFFD, 1};
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string Utf8Of(char32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}
