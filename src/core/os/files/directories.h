#pragma once
// Questions about names and directories. Paths are the system's bytes,
// normally UTF-8 (a name that is not is kept byte for byte).
#include <sys/types.h>

#include <string>

// Whether the path names anything (after its symbolic links).
bool PathExists(const std::string& path);
// Whether the path names a regular file (after its symbolic links).
bool IsFile(const std::string& path);
// True when the running user may create and rename files in the directory:
// the real permission check of the system, which root always passes.
bool DirectoryWritable(const std::string& directory);
// The directory and its parents, as far as they can be made.
void MakeDirectories(const std::string& directory, mode_t mode = 0777);
