#pragma once
// How a journal tells the file its save left from one that came since. A
// save in place reserves the room (zeros past the old end), writes the new
// bytes from the start, cuts the old tail, and on a failure writes the old
// bytes back: cut short anywhere, every block of the file holds either the
// old bytes (zeros past their end) or the new ones, and its length lies
// between the old and the new one. A kill leaves whole pages, a power cut
// whole sectors; a block is one sector, the smallest unit a disk writes.
//
// The journal keeps the old bytes and a digest of each block of the new
// ones. A file the user put back or edited since (a backup copied into the
// same inode, `cat fixed > file`) fails the check and is left alone.
#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kJournalBlock = 512;

// A 64-bit digest of each block of the bytes, the last one short where
// they end inside it: 8 bytes a block, little-endian.
std::string BlockDigests(std::string_view bytes);

// Whether the file's bytes can be what a save left of `old` while it wrote
// `newSize` bytes that have these digests.
bool LeftBySave(std::string_view file, std::string_view old, std::size_t newSize, std::string_view digests);
