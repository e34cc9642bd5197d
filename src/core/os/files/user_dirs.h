#pragma once
// The user's directories by the XDG rules, as the system's bytes (a name
// that is not valid UTF-8 as well).
#include <string>
#include <vector>

// $HOME; where it is unset or empty, the home directory of the user
// database (a service or a cron job may start without HOME).
std::string HomeDirectory();
// $XDG_DATA_HOME when it is an absolute path (a relative one is ignored, as
// the rules say), otherwise the home directory's .local/share. No trailing
// separator.
std::string DataHomeDirectory();
// $XDG_STATE_HOME when it is an absolute path, otherwise the home
// directory's .local/state. No trailing separator.
std::string StateHomeDirectory();
// The directories of shared defaults a package or an administrator puts
// there, most important first: the absolute entries of $XDG_CONFIG_DIRS,
// or /etc/xdg where it names none. No trailing separators.
std::vector<std::string> ConfigDirectories();
