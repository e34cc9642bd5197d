#pragma once
// FNV-1a, 64 bits: a hash of bytes that is the same in every run and on
// every machine, for names kept on disk and in the service manager and for
// the save journal's checksums. Its values are stored: they never change.
#include <cstdint>
#include <string_view>

constexpr std::uint64_t kFnv1aStart = 14695981039346656037ull;

// Goes on from hash, so that parts hashed one after the other hash as one text.
constexpr std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = kFnv1aStart) {
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}
