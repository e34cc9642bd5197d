#include "text_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// 0x80..0x9F; the rest of Windows-1252 is Latin-1. Unassigned bytes map to
// the C1 control of the same value, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromByte(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b); }

// The Windows-1252 byte of a character, or -1.
int ToByte(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == u) return int(0x80 + i);
  return -1;
}

void BreaksToBlanks(char* p, char* end) {
  for (; p < end; ++p)
    if (*p == '\r' || *p == '\n') *p = ' ';
}
}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // Most text is ASCII: step over it sixteen bytes at a time, and straight
    // to the first byte that is not.
#ifdef __SSE2__
    if (end - p >= 16) {
      const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
      if (high == 0) {
        p += 16;
        continue;
      }
      p += __builtin_ctz(unsigned(high));
    }
#else
    if (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      if ((chunk & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
#endif
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // Two-byte sequences (umlauts and the rest of Latin-1) are the common case.
    if (c >= 0xC2 && c <= 0xDF) {
      if (end - p < 2 || (p[1] & 0xC0) != 0x80) return false;
      p += 2;
      continue;
    }
    int extra;
    std::uint32_t cp;
    if (c >= 0xE0 && c <= 0xEF)
      extra = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
      extra = 3, cp = c & 0x07;
    else
      return false;
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    p += extra + 1;
  }
  return true;
}

QString DecodeWindows1252(std::string_view bytes) {
  QString out(qsizetype(bytes.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (const char b : bytes) *d++ = QChar(FromByte(static_cast<unsigned char>(b)));
  return out;
}

std::optional<std::string> EncodeWindows1252(const QString& text) {
  if (!FitsWindows1252(text)) return std::nullopt;
  std::string out(std::size_t(text.size()), '\0');
  EncodeWindows1252To(out.data(), text);
  return out;
}

bool FitsWindows1252(QStringView text) {
  for (const QChar ch : text)
    if (ToByte(ch.unicode()) < 0) return false;
  return true;
}

char* EncodeWindows1252To(char* out, QStringView text, bool breaksToBlanks) {
  char* d = out;
  for (const QChar ch : text) {
    const int b = ToByte(ch.unicode());
    *d++ = char(b < 0 ? '?' : b);
  }
  if (breaksToBlanks) BreaksToBlanks(out, d);
  return d;
}

namespace {
// Writes one character (or a surrogate pair) at s; returns the next one.
inline const char16_t* EncodeOne(const char16_t* s, const char16_t* end, char*& d, bool breaksToBlanks) {
  const char16_t u = *s++;
  if (u < 0x80) {
    *d++ = breaksToBlanks && (u == '\r' || u == '\n') ? ' ' : char(u);
  } else if (u < 0x800) {
    *d++ = char(0xC0 | (u >> 6));
    *d++ = char(0x80 | (u & 0x3F));
  } else if (u >= 0xD800 && u <= 0xDFFF) {
    if (u <= 0xDBFF && s < end && *s >= 0xDC00 && *s <= 0xDFFF) {
      const std::uint32_t cp = 0x10000u + ((std::uint32_t(u) - 0xD800u) << 10) + (std::uint32_t(*s++) - 0xDC00u);
      *d++ = char(0xF0 | (cp >> 18));
      *d++ = char(0x80 | ((cp >> 12) & 0x3F));
      *d++ = char(0x80 | ((cp >> 6) & 0x3F));
      *d++ = char(0x80 | (cp & 0x3F));
    } else {
      *d++ = '?';  // a lone surrogate, as QString::toUtf8 writes it
    }
  } else {
    *d++ = char(0xE0 | (u >> 12));
    *d++ = char(0x80 | ((u >> 6) & 0x3F));
    *d++ = char(0x80 | (u & 0x3F));
  }
  return s;
}
}  // namespace

char* EncodeUtf8To(char* out, QStringView text, bool breaksToBlanks) {
  char* d = out;
  const char16_t* s = text.utf16();
  const char16_t* const end = s + text.size();
  while (end - s >= 8) {
#ifdef __SSE2__
    // Eight ASCII characters at a time, none of them a line break.
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    __m128i plain = _mm_cmpeq_epi16(high, _mm_setzero_si128());
    if (breaksToBlanks) {
      const __m128i breaks =
          _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('\r')), _mm_cmpeq_epi16(units, _mm_set1_epi16('\n')));
      plain = _mm_andnot_si128(breaks, plain);
    }
    if (_mm_movemask_epi8(plain) == 0xFFFF) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(units, units));
      d += 8, s += 8;
      continue;
    }
#endif
    const char16_t* const stop = s + 8;
    while (s < stop) s = EncodeOne(s, end, d, breaksToBlanks);
  }
  while (s < end) s = EncodeOne(s, end, d, breaksToBlanks);
  return d;
}

std::string ToUtf8(QStringView text) {
  // Through a buffer on the stack for a text of usual length, so the string
  // is allocated once, at its size.
  char buffer[768];
  const std::size_t most = 3 * std::size_t(text.size());
  if (most <= sizeof buffer) return std::string(buffer, std::size_t(EncodeUtf8To(buffer, text) - buffer));
  std::string out(most, '\0');
  out.resize(std::size_t(EncodeUtf8To(out.data(), text) - out.data()));
  out.shrink_to_fit();
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  const QByteArray utf8 = DecodeWindows1252(bytes).toUtf8();
  return std::string(utf8.constData(), std::size_t(utf8.size()));
}
