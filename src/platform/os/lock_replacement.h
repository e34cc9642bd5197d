#pragma once
// The program's own save renames a new file over the INI file: a new inode,
// which a flock on the old one does not cover. The save calls this on the
// new file's descriptor just before the rename; where this process holds
// the lock of the file at targetPath (or of that name, while it is still
// absent), the lock takes the new file too and so stays with the name.
#include <string>

void LockReplacement(const std::string& targetPath, int newFileFd);
