#include "journal_check.h"

#include "core/text/fnv1a.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// FNV-1a: a block that is not the new one matches its digest by chance once in 2^64.
std::uint64_t Digest(std::string_view bytes) { return Fnv1a(bytes); }

std::uint64_t DigestAt(std::string_view digests, std::size_t block) {
  std::uint64_t value = 0;
  for (std::size_t i = 8; i-- > 0;) value = value << 8 | static_cast<unsigned char>(digests[block * 8 + i]);
  return value;
}

// The file's bytes [from, to) are the old ones, with zeros past their end.
bool OldAt(std::string_view file, std::string_view old, std::size_t from, std::size_t to) {
  const std::size_t oldEnd = std::clamp(old.size(), from, to);
  if (std::memcmp(file.data() + from, old.data() + from, oldEnd - from) != 0) return false;
  return std::all_of(file.begin() + std::ptrdiff_t(oldEnd), file.begin() + std::ptrdiff_t(to),
                     [](char c) { return c == '\0'; });
}

}  // namespace

std::string BlockDigests(std::string_view bytes) {
  std::string digests;
  digests.reserve((bytes.size() + kJournalBlock - 1) / kJournalBlock * 8);
  for (std::size_t at = 0; at < bytes.size(); at += kJournalBlock) {
    std::uint64_t digest = Digest(bytes.substr(at, kJournalBlock));
    for (int i = 0; i < 8; ++i, digest >>= 8) digests += char(digest & 0xFF);
  }
  return digests;
}

bool LeftBySave(std::string_view file, std::string_view old, std::size_t newSize, std::string_view digests) {
  if (digests.size() != (newSize + kJournalBlock - 1) / kJournalBlock * 8) return false;
  // No step of the save makes the file shorter than both or longer than either.
  if (file.size() < std::min(old.size(), newSize) || file.size() > std::max(old.size(), newSize)) return false;
  // Pages and sectors end on block borders; only the old and the new end lie between them.
  if (file.size() % kJournalBlock != 0 && file.size() != old.size() && file.size() != newSize) return false;
  for (std::size_t at = 0, block = 0; at < file.size(); at += kJournalBlock, ++block) {
    const std::size_t end = std::min(at + kJournalBlock, file.size());
    if (OldAt(file, old, at, end)) continue;
    // The new block, whole, and past the new end (its tail not cut yet) the old bytes.
    const std::size_t newEnd = std::min(at + kJournalBlock, newSize);
    if (at >= newSize || end < newEnd) return false;
    if (Digest(file.substr(at, newEnd - at)) != DigestAt(digests, block)) return false;
    if (!OldAt(file, old, newEnd, end)) return false;
  }
  return true;
}
