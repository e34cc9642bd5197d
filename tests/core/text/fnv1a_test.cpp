#include "core/text/fnv1a.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The published FNV-1a values: stored names and journals depend on them.
TEST(Fnv1a, HasThePublishedValues) {
  const struct {
    std::string_view bytes;
    std::uint64_t hash;
  } cases[] = {
      {"", 0xcbf29ce484222325ull},
      {"a", 0xaf63dc4c8601ec8cull},
      {"foobar", 0x85944171f73967e8ull},
      {std::string_view("\xff\x00", 2), 0x0a99a607b6f60beaull},
  };
  for (const auto& c : cases) EXPECT_EQ(Fnv1a(c.bytes), c.hash) << c.bytes;
}

TEST(Fnv1a, GoesOnOverParts) { EXPECT_EQ(Fnv1a("bar", Fnv1a("foo")), Fnv1a("foobar")); }

}  // namespace
