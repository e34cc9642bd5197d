#pragma once
// A file put out of the way under a name that says why, never over another
// file: "<path><suffix>", or "<path><suffix>-2" and so on where that is
// taken. For what the program will not use but must not destroy either (a
// journal of another user, one whose file changed since).
#include <optional>
#include <string>
#include <string_view>

// The new name, or nothing where the file cannot be renamed (a sticky
// directory and another user's file, say); errno then says why.
std::optional<std::string> SetAside(const std::string& path, std::string_view suffix);
