#include "large_pages.h"

#include <cstddef>
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define NUDGEL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define NUDGEL_OWN_ALLOCATOR 1
#endif
#endif

void UseLargePagesForTheHeap() {
#if defined(__linux__) && defined(__GLIBC__) && !defined(NUDGEL_OWN_ALLOCATOR)
  static bool done = false;  // once is enough; the program is single-threaded here
  if (done) return;
  done = true;
  // The heap is grown once by this much address space (untouched pages cost
  // nothing), kept instead of trimmed, and advised as a whole. Blocks up to
  // the largest mmap threshold glibc allows come from it; larger ones are
  // mapped on their own as before.
  constexpr std::size_t kReserve = std::size_t(256) << 20;
  constexpr std::size_t kHugePage = std::size_t(2) << 20;
  constexpr int kLargestFromHeap = 32 << 20;
  if (mallopt(M_TRIM_THRESHOLD, int(kReserve) * 2) != 1) return;
  mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
  mallopt(M_MMAP_MAX, 0);  // for the reservation, which must come from the heap
  const auto begin = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* reservation = malloc(kReserve);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  free(reservation);
  mallopt(M_MMAP_MAX, 65536);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = end & ~(kHugePage - 1);
  if (reservation && last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}
