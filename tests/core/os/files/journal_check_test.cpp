// The journal's check of its file: every state a save in place passes
// through, cut short at any block, passes; a file put back or edited
// since does not.
#include "core/os/files/journal_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Text of a given length, different for each seed.
std::string Text(std::size_t length, char seed) {
  // Each letter is 'a' + (seed + 7i) mod 26: seed 1 gives "bip…". Because 7 and 26 share no
  // factor, the text repeats only every 26 letters, and a different seed gives different text.
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += char('a' + (seed + i * 7) % 26);
  return text;
}

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

struct Case {
  const char* Name;
  std::string File;
  bool LeftBySave;
};

// The digests of the replacement are computed once; each case's file is then judged against the
// old bytes, the new length and those digests.
void Check(const std::string& old, const std::string& replacement, const std::vector<Case>& cases) {
  const std::string digests = BlockDigests(replacement);
  for (const Case& c : cases) EXPECT_EQ(LeftBySave(c.File, old, replacement.size(), digests), c.LeftBySave) << c.Name;
}

// The file grows from 1300 to 2000 bytes in 512-byte blocks. A state counts as left by a save only
// if each block matches either text and the length is one a save passes through: 1300, 2000, or a
// block border such as 1536. 1636 matches neither, and 300 new bytes tear the first block.
TEST(JournalCheck, AFileThatGrows) {
  const std::string old = Text(1300, 1), replacement = Text(2000, 2);
  Check(old, replacement,
        {
            {"nothing written yet", old, true},
            {"the room reserved", old + Zeros(700), true},
            {"the first block written", replacement.substr(0, 512) + old.substr(512) + Zeros(700), true},
            {"two blocks written", replacement.substr(0, 1024) + old.substr(1024) + Zeros(700), true},
            {"written past the old end", replacement.substr(0, 1536) + Zeros(464), true},
            {"without reserved room, written past the old end", replacement.substr(0, 1536), true},
            {"the new bytes whole", replacement, true},
            {"half the old bytes back over the new ones", old.substr(0, 1024) + replacement.substr(1024), true},
            {"a block of the old bytes wrong", old.substr(0, 600) + "X" + old.substr(601), false},
            {"a block of the new bytes wrong", replacement.substr(0, 100) + "X" + replacement.substr(101), false},
            {"another file of the old length", Text(1300, 9), false},
            {"a byte longer than the new bytes", replacement + "x", false},
            {"shorter than the old bytes", old.substr(0, 1024), false},
            {"a length inside a block that neither has", replacement.substr(0, 1536) + Zeros(100), false},
            {"torn inside a block", replacement.substr(0, 300) + old.substr(300) + Zeros(700), false},
        });
}

// The file shrinks from 2100 to 1100 bytes. 1100 + 436 = 1536 = 3 × 512, a block border a
// truncating save may stop at.
TEST(JournalCheck, AFileThatShrinks) {
  const std::string old = Text(2100, 3), replacement = Text(1100, 4);
  Check(old, replacement,
        {
            {"nothing written yet", old, true},
            {"the first block written", replacement.substr(0, 512) + old.substr(512), true},
            {"the new bytes over the old tail", replacement + old.substr(1100), true},
            {"the old tail cut", replacement, true},
            {"the new bytes, the old tail up to a block border", replacement + old.substr(1100, 436), true},
            {"the user's backup, one task", "[Tasks]\nTaskCount=1\nDate0=24.12.2026\nMessage0=m\nEnabled0=1\n", false},
            {"empty", "", false},
            {"the new bytes with a line added", replacement + "[Mine]\n", false},
        });
}

TEST(JournalCheck, DigestsOfAnotherLengthDoNotFit) {
  const std::string old = Text(600, 5), replacement = Text(1000, 6);
  EXPECT_TRUE(LeftBySave(old, old, replacement.size(), BlockDigests(replacement)));
  // Dropping the first 8 bytes leaves one block's digest, which cannot cover a 1000-byte
  // replacement.
  EXPECT_FALSE(LeftBySave(old, old, replacement.size(), BlockDigests(replacement).substr(8)));
  EXPECT_EQ(BlockDigests(replacement).size(), 16u) << "two blocks, 8 bytes each";
  EXPECT_EQ(BlockDigests("").size(), 0u);
}

}  // namespace
