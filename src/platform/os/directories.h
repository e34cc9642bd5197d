#pragma once
// Questions about names and directories, for paths as Qt holds them (see
// native_path.h for how they become the system's bytes).
#include <QString>

#include <sys/types.h>

// Whether the path names anything (after its symbolic links).
bool PathExists(const QString& path);
// True when the running user may create and rename files in the directory:
// the real permission check of the system, which root always passes.
bool DirectoryWritable(const QString& directory);
// The directory and its parents, as far as they can be made.
void MakeDirectories(const QString& directory, mode_t mode = 0777);
