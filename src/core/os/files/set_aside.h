#pragma once
// A file put out of the way under a name that says why, never over another
// file: "<path><suffix>", or "<path><suffix>-2" and so on where that is
// taken. For what the program will not use but must not destroy either (a
// journal of another user, one whose file changed since).
#include "notices.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// The new name, or nothing where the file cannot be renamed (a sticky
// directory and another user's file, say); errno then says why.
std::optional<std::string> SetAside(const std::string& path, std::string_view suffix);

// A regular file of the user's own (lstat's or fstat's answer: a link is none).
bool OwnRegularFile(const struct stat& info);
// Whether one stands at the name.
bool OwnRegularFile(const std::string& path);

// For a name the program keeps a file of its own at: whether the user's own
// regular file stands there. Anything else there is not read and not written
// over, and where it can be, set aside as "<path>.not-own", with a notice
// (notices.h) of the kind given, naming the new name where it was set aside.
bool OwnFileOrSetAside(const std::string& path, TNotice::TKind notOwn);
