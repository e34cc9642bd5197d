#pragma once
// How many copies of one task a merge keeps, from how many there were as
// read (base), are in this program (ours) and are in the file now
// (theirs). Each side's change is what it added or took away since the
// read. The same change made by both sides is one change: both added the
// task (or unticked it, or edited it to the same text) gives it once, both
// took it away takes it away once. Where one side added and the other took
// away, both count.
#include <cstddef>

std::size_t MergedCount(std::size_t base, std::size_t ours, std::size_t theirs);
