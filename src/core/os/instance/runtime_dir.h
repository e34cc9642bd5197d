#pragma once
// The directory that carries the request channel. Another user who could
// write into it could listen in the program's place and swallow every
// request, so only a directory of this user's alone is taken.
#include <string>

struct TRuntimeDirectory {
  std::string Path;     // empty when no directory can be trusted
  std::string Problem;  // German, in UTF-8: why not, for the start's message
};

// XDG_RUNTIME_DIR when this user owns it and it is mode 0700 (not a
// symbolic link); without one, <TMPDIR or /tmp>/nudgel-<uid>, made here
// and checked the same way.
TRuntimeDirectory PrivateRuntimeDirectory();
