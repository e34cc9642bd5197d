#pragma once
// The user's directories by the XDG rules, for names that are not valid
// UTF-8 as well (see native_path.h).
#include <QString>

// $HOME; where it is unset or empty, the home directory of the user
// database (a service or a cron job may start without HOME).
QString HomeDirectory();
// $XDG_DATA_HOME when it is an absolute path (a relative one is ignored, as
// the rules say), otherwise the home directory's .local/share. No trailing
// separator.
QString DataHomeDirectory();
// $XDG_STATE_HOME when it is an absolute path, otherwise the home
// directory's .local/state. No trailing separator.
QString StateHomeDirectory();
