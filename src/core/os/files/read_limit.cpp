/*
 * Caps a whole-file read by the address-space and data-size limits, each less the use
 * /proc/self/status reports. It takes the smaller of the two and divides it by how many times a
 * file is held.
 */
#include "read_limit.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {
// A figure of /proc/self/status in bytes ("VmSize:   123456 kB").
std::optional<std::uint64_t> StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(name + ":")) return std::stoull(line.substr(name.size() + 1)) * 1024;
  return std::nullopt;
}

// What a resource limit leaves of it, beside what is in use.
std::optional<std::uint64_t> Left(int resource, const std::string& inUse) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const std::uint64_t used = StatusBytes(inUse).value_or(0);
  // Use past the limit leaves 0.
  return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}
}  // namespace

std::uint64_t ReadLimitWithin(std::optional<std::uint64_t> memoryLeft) {
  if (!memoryLeft) return kReadLimit;
  // For example, 800 MiB left gives 100 MiB, under the 1 GiB cap.
  return std::min(kReadLimit, *memoryLeft / kTimesHeld);
}

std::uint64_t ReadLimit() {
  std::optional<std::uint64_t> left = Left(RLIMIT_AS, "VmSize");
  if (const std::optional<std::uint64_t> data = Left(RLIMIT_DATA, "VmData"))
    left = left ? std::min(*left, *data) : *data;
  return ReadLimitWithin(left);
}
