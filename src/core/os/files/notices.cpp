/*
 * Gathers notices from any thread under one mutex; TakeNotices hands over the whole list and
 * leaves it empty.
 */
#include "notices.h"

#include <mutex>
#include <utility>

namespace {
std::mutex gMutex;
std::vector<TNotice>& Lines() {
  static std::vector<TNotice> lines;
  return lines;
}
}  // namespace

void Notice(TNotice notice) {
  const std::lock_guard guard(gMutex);
  Lines().push_back(std::move(notice));
}

std::vector<TNotice> TakeNotices() {
  const std::lock_guard guard(gMutex);
  return std::exchange(Lines(), {});
}
