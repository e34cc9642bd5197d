#pragma once
// How large a file a whole-file read takes. A start holds its file and what
// is made of it (the task list, a save's new bytes, a merge's second read)
// a few times over; a file larger than the program can hold so is refused
// before any memory is taken for it, with a reason instead of an abort.
#include <cstdint>
#include <optional>

// Far above a million tasks (about 100 MB).
constexpr std::uint64_t kReadLimit = std::uint64_t(1) << 30;
// How many times its size a file costs a start at most.
constexpr std::uint64_t kTimesHeld = 8;

// The limit where only `memoryLeft` bytes may still be taken (a limited
// address space or data size); none: no such limit.
std::uint64_t ReadLimitWithin(std::optional<std::uint64_t> memoryLeft);
// The limit for this process now (getrlimit and /proc/self/status).
std::uint64_t ReadLimit();
