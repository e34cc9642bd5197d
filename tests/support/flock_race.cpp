/*
 * Replaces flock within the test program. When armed, the next call first renames the replacement
 * file over the path and records whether that worked, then locks through the C library's flock
 * found with dlsym.
 */
#include "support/flock_race.h"

#include <dlfcn.h>
#include <sys/file.h>

#include <cstdio>
#include <cstdlib>

namespace {
std::string gReplacement, gPath;
bool gArmed = false, gDone = false;
}  // namespace

void ArmFlockRace(const std::string& replacement, const std::string& path) {
  gReplacement = replacement;
  gPath = path;
  gArmed = true;
  gDone = false;
}

bool FlockRaceDone() { return gDone; }

extern "C" int flock(int fd, int operation) noexcept {
  using Flock = int (*)(int, int);
  static const Flock real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
  if (!real) std::abort();
  if (gArmed) {
    gArmed = false;
    gDone = std::rename(gReplacement.c_str(), gPath.c_str()) == 0;
  }
  return real(fd, operation);
}
