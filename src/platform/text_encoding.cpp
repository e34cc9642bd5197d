/*
 * Checks that bytes are well-formed UTF-8 and converts between Windows-1252 bytes and Qt's UTF-16
 * text. Decoding cannot fail: bytes 0x80..0x9F go through kHigh, and every other byte keeps its
 * value. Encoding searches the same table and gives up at the first unit it has no byte for.
 */
#include "text_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {
// 0x80..0x9F; the rest of Windows-1252 is Latin-1. Unassigned bytes map to
// the C1 control of the same value, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromByte(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b); }
}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // Most text is ASCII: step over it eight bytes at a time.
    if (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      // If any byte has its top bit set, the step falls through to the byte-by-byte path.
      if ((chunk & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int extra;
    std::uint32_t cp;
    // Other leads fail, such as 0xC0, 0xC1, 0xF5..0xFF and a stray continuation byte; the 0xC2
    // bound already rules out overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) extra = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3, cp = c & 0x07;
    else return false;
    // The lead needs `extra` bytes after it; for example, a three-byte lead with only two bytes
    // left fails.
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, surrogates and values above U+10FFFF; for
    // example, E0 80 80 decodes to 0, below 0x800.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    p += extra + 1;
  }
  return true;
}

QString DecodeWindows1252(std::string_view bytes) {
  // One UTF-16 unit per byte, so the string is sized once and filled in place.
  QString out(qsizetype(bytes.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (const char b : bytes) *d++ = QChar(FromByte(static_cast<unsigned char>(b)));
  return out;
}

std::optional<std::string> EncodeWindows1252(const QString& text) {
  std::string out;
  out.reserve(std::size_t(text.size()));
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += char(u);
      continue;
    }
    // The byte is 0x80 plus the table position; a surrogate half of a non-BMP character finds no
    // entry, so such text fails.
    std::size_t i = 0;
    while (i < kHigh.size() && kHigh[i] != u) ++i;
    if (i == kHigh.size()) return std::nullopt;
    out += char(0x80 + i);
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  // The bytes are decoded to UTF-16 first, then encoded as UTF-8.
  const QByteArray utf8 = DecodeWindows1252(bytes).toUtf8();
  return std::string(utf8.constData(), std::size_t(utf8.size()));
}
