#include "notices.h"

#include <mutex>
#include <utility>

namespace {
std::mutex gMutex;
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

void Notice(std::string line) {
  const std::lock_guard guard(gMutex);
  Lines().push_back(std::move(line));
}

std::vector<std::string> TakeNotices() {
  const std::lock_guard guard(gMutex);
  return std::exchange(Lines(), {});
}
