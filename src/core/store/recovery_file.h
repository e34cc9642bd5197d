#pragma once
// Where the changes of a save that could not be written wait for the next
// start: beside the file (after its links) as "<name>.recovery" where no
// one else may put names there, else in $XDG_STATE_HOME/nudgel/ under a
// name made from the file's path. Only the user's own regular file there
// is ever read; anything else at that name is set aside with a notice.
#include <string>
#include <vector>

// The places in the order they are tried.
std::vector<std::string> RecoveryFilePaths(const std::string& path);

// Whether the place holds a recovery file to read: the user's own regular
// file. Something else there is renamed "….not-own" (notices.h).
bool OwnRecoveryFile(const std::string& place);

// Gone once its changes are in the file; only where it is still the user's own.
void RemoveRecoveryFile(const std::string& place);
