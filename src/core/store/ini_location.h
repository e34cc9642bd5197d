#pragma once
// Where the INI file lives. Beside the executable, named after it, when the
// user may write that directory (a per-user install, a copy on a stick);
// otherwise (a system-wide install in /usr/bin or /opt) each user keeps a
// private copy in the data directory, so that the tasks can be saved.
// Paths are the system's bytes.
#include <string>

// The INI file for an executable in exeDir (with a trailing separator) named
// name (without extension). Where exeDir is not writable the file is
// userDir/name.Ini: the directory is made, and a file that does not exist
// yet starts as a byte-for-byte copy of a readable file beside the
// executable. The file beside the executable is then only ever read.
std::string LocateIniFile(const std::string& exeDir, const std::string& name, const std::string& userDir);

// The user's own directory for the file: $XDG_DATA_HOME/nudgel/ where that
// is an absolute path, otherwise ~/.local/share/nudgel/ (the home directory
// from the user database where HOME is not set).
std::string UserIniDirectory();
