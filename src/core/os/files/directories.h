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
// The directory the program keeps the user's own file in: made private
// (0700) where it is missing, its parents as far as they can be made; where
// it is there, it must be the user's own directory (or root's, that no one
// else may write), and others' rights to it go. False,
// with the reason, for another user's directory or anything else at the
// name: nothing is read from it or written into it then.
bool MakePrivateDirectory(const std::string& directory, std::string* reason);
