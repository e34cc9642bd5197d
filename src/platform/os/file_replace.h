#pragma once
// Gives a file new contents and keeps what the file is: its owner and group
// (where the system permits), mode, ACLs and other extended attributes, its
// hard links, and a symbolic link, which is written through to its target.
//
// Where a new file beside the target can carry all of that, the new
// contents go into it and it is renamed over the target in one step.
// Otherwise (a second hard link; a group, ACL or attribute the new file
// cannot be given; a directory that takes no new file) the target is
// written in place: the room is reserved first, the old bytes are held in
// memory, and any failure puts them back. Either way a failure leaves the
// old contents as they were, and a file that did not exist stays absent.
#include <string>
#include <string_view>

// The path as the system holds it (bytes). Returns false on failure.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
