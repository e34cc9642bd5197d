// Each part of a line in the character set it is valid in: UTF-8 where it
// is, Windows-1252 only where it is not.
#include "core/ini/value_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// As the numbers show, each TRecodedPart gives an offset and length in the decoded text, then in
// the raw bytes. In [A]\nm= followed by four Windows-1252 bytes, the value starts at 6 in both;
// its 4 bytes become 6 once each of the two non-ASCII bytes becomes two, giving {6, 6, 6, 4}. A
// key and its value are separate parts, a line without a key is one part, and a part ends before
// its line break.
TEST(ValueEncoding, EachPartInItsOwnCharacterSet) {
  const struct {
    const char* Name;
    std::string Bytes, Text;
    std::vector<TRecodedPart> Recoded;
    bool OlderProgramsFile;
  } cases[] = {
      {"UTF-8 and one stray byte elsewhere",
       "a=Gr\xC3\xBC\xC3\x9F"
       "e\nb=x\xFFy\n",
       "a=Gr\xC3\xBC\xC3\x9F"
       "e\nb=x\xC3\xBFy\n",
       {{12, 4, 12, 3}},
       false},
      {"Windows-1252 throughout", "[A]\nm=Gr\xFC\xDF\n", "[A]\nm=Gr\xC3\xBC\xC3\x9F\n", {{6, 6, 6, 4}}, true},
      {"the key and the value apart", "K\xE4y=\xC3\xA4\n", "K\xC3\xA4y=\xC3\xA4\n", {{0, 4, 0, 3}}, false},
      {"a line without a key, whole", "; Gr\xFC\xDF\r\nx=1", "; Gr\xC3\xBC\xC3\x9F\r\nx=1", {{0, 8, 0, 6}}, true},
      {"CR line endings", "a=\xE4\rb=\xF6\r", "a=\xC3\xA4\rb=\xC3\xB6\r", {{2, 2, 2, 1}, {7, 2, 6, 1}}, true},
      {"a value with '=' in it is one part", "a=b=\xE4\n", "a=b=\xC3\xA4\n", {{2, 4, 2, 3}}, true},
      {"ASCII only", "[A]\nx=1\n", "[A]\nx=1\n", {}, false},
      {"UTF-8 only", "x=\xE2\x82\xAC\n", "x=\xE2\x82\xAC\n", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TDecodedText decoded = DecodeParts(c.Bytes);
    EXPECT_EQ(decoded.Text, c.Text);
    EXPECT_EQ(decoded.Recoded, c.Recoded);
    // In these cases the flag is set only where something was recoded and no non-ASCII text was
    // already valid UTF-8.
    EXPECT_EQ(decoded.OlderProgramsFile, c.OlderProgramsFile);
  }
}

// Windows-1252 bytes come back only for a flagged file and a non-ASCII value that fits and would
// not read back as other UTF-8 text.
TEST(ValueEncoding, WhatIsWrittenIntoAnOlderProgramsFile) {
  EXPECT_EQ(OlderProgramsBytes("B\xC3\xA4r", true), "B\xE4r");
  EXPECT_EQ(OlderProgramsBytes("B\xC3\xA4r", false), std::nullopt) << "not an older program's file";
  EXPECT_EQ(OlderProgramsBytes("plain", true), std::nullopt) << "ASCII is the same either way";
  EXPECT_EQ(OlderProgramsBytes("\xE2\x98\x83", true), std::nullopt) << "a snowman does not fit";
  EXPECT_EQ(OlderProgramsBytes("\xC3\x83\xC2\xA4", true), std::nullopt) << "\"Ã¤\" would read back as \"ä\"";
}

}  // namespace
