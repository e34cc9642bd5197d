#pragma once
// A whole file read into memory, for one load or one save.
#include <optional>
#include <string>

// The bytes of the open file from its start; the buffer is sized from the
// file's length up front (a large file is not held twice), and a file that
// grows meanwhile is read on to its end. Nothing on a read error (errno says
// which), and nothing with EFBIG for a file larger than the read limit
// (read_limit.h), before the memory is taken.
std::optional<std::string> ReadWholeFile(int fd);
// The same for a path as the system holds it (bytes), which must name a
// regular file (see file_target.h). Nothing on failure, with the reason.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* reason = nullptr);
