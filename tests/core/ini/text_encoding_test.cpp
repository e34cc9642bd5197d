/*
 * Checks the conversions between Windows-1252 and UTF-8 and the UTF-8 check used with them: every
 * nonzero byte must survive a round trip, some table entries are fixed, and text with a character
 * Windows-1252 lacks converts to nothing.
 */
#include "core/ini/text_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, Windows1252RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  const std::string utf8 = Windows1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(TextEncoding, Windows1252Table) {
  struct Case {
    std::string windows1252, utf8;
  };
  const Case cases[] = {
      {"Gr\xFC\xDF\x65", "Grüße"},
      {"\x80 \x84 \x8A \x9F", "€ „ Š Ÿ"},
      {"plain", "plain"},
      {"\x81\x8D", "\xC2\x81\xC2\x8D"},  // unassigned: the C1 control of the same value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1252ToUtf8(c.windows1252), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.windows1252) << c.utf8;
  }
  // One character without a Windows-1252 byte fails the whole conversion, even where the rest
  // would fit.
  EXPECT_EQ(Utf8ToWindows1252("☃"), std::nullopt);
  EXPECT_EQ(Utf8ToWindows1252("Grüße ✓"), std::nullopt);
}

TEST(TextEncoding, Utf8Validity) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("Grüße \xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("Gr\xFC\xDF"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));      // cut short
}

}  // namespace
