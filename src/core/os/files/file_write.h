#pragma once
// Writing bytes so that they stay: every byte of a buffer, and the
// directory that holds a new or removed name.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

// The bytes at the offset (pwrite), or without one where the file's offset
// stands (write: a journal is written from its start on), short writes and
// interruptions taken up again. 0, or the error of the write that failed.
int WriteAll(int fd, std::string_view bytes, std::optional<off_t> at = std::nullopt);
// The directory's entries on disk. False, with errno set, where it could not be synced.
bool SyncDirectory(const std::string& directory);
