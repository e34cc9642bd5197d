#pragma once
// Where the INI file lives. Beside the executable, named after it, when the
// user may write that directory (a per-user install, a copy on a stick) and
// it is none of the system's (a package's or an administrator's install,
// root's run included: what root left there every new user would take as
// shipped); otherwise each user keeps a private copy in the data directory.
// Paths are the system's bytes.
#include <string>
#include <vector>

// Whether the directory is /usr, /opt, /bin or /sbin or lies below one:
// where the system's programs are, never where a run keeps its tasks.
bool IsSystemDirectory(const std::string& directory);

// The INI file for an executable in exeDir (with a trailing separator) named
// name (without extension). Where exeDir is not writable, or is a system
// directory, the file is userDir/name.Ini: the directory is made, and a file
// that does not exist yet starts as a byte-for-byte copy of the tasks an
// administrator ships: the first readable nudgel/name.Ini in configDirs
// (the shared defaults, /etc/xdg), else a readable file beside the
// executable. Those are only ever read. userDir is made the user's own
// (0700); where it is another user's, the path is given with `problem` set,
// and the start goes no further.
std::string LocateIniFile(const std::string& exeDir, const std::string& name, const std::string& userDir,
                          const std::vector<std::string>& configDirs, std::string* problem = nullptr);

// The user's own directory for the file: $XDG_DATA_HOME/nudgel/ where that
// is an absolute path, otherwise ~/.local/share/nudgel/ (the home directory
// from the user database where HOME is not set).
std::string UserIniDirectory();
