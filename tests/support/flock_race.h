#pragma once
// A test's own flock, linked into the test program so that it comes before
// the C library's (which it calls, found with dlsym(RTLD_NEXT)). Armed, its
// next call first renames a file over a path: another program's save that
// comes between a lock's open of the file and its flock.
#include <string>

void ArmFlockRace(const std::string& replacement, const std::string& path);
// Whether the armed rename has happened.
bool FlockRaceDone();
