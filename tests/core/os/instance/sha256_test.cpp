// The lock of a file not yet there is named by a SHA-256 of the file's
// name: every version of the program must give it the same name, or two of
// them would not meet on one file.
#include "core/os/instance/sha256.h"
#include "core/os/instance/file_lock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// FIPS 180-4's examples and the long message of the NIST test vectors.
TEST(Sha256, KnownDigests) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Lengths at the edges of a block's padding.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.text), c.digest) << c.text.size() << " bytes";
}

// Names the program gave before it had a SHA-256 of its own.
TEST(Sha256, TheLockOfAFileNotYetThereKeepsItsName) {
  EXPECT_EQ(AbsentLockName(0x803, 0x1a2b3c, "nudgel.Ini"), "nudgel-new-803-1a2b3c-288017a48d1d766d.lock");
  EXPECT_EQ(AbsentLockName(0xfd01, 42,
                           "Gr\xC3\xBC\xC3\x9F"
                           "e.Ini"),
            "nudgel-new-fd01-2a-25c5b6f4a621b7cd.lock");
}

}  // namespace
