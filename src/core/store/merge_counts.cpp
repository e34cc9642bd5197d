/*
 * Merges two sides' changes to a count against the base, never going below zero.
 */
#include "merge_counts.h"

#include <algorithm>

std::size_t MergedCount(std::size_t base, std::size_t ours, std::size_t theirs) {
  const long long was = static_cast<long long>(base);
  const long long ourChange = static_cast<long long>(ours) - was, theirChange = static_cast<long long>(theirs) - was;
  long long change = ourChange + theirChange;
  // Base 2, ours 4, theirs 3: both added, so the larger change, +2, gives 4.
  if (ourChange >= 0 && theirChange >= 0) change = std::max(ourChange, theirChange);
  if (ourChange <= 0 && theirChange <= 0) change = std::min(ourChange, theirChange);
  return std::size_t(std::max(0ll, was + change));
}
