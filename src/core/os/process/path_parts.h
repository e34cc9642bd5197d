#pragma once
// The parts of a path as the system holds it.
#include <string>

// The directory part of a path ("." for none, "/" for the root).
std::string DirectoryOf(const std::string& path);
// The last part of a path.
std::string BaseNameOf(const std::string& path);
