#pragma once
// The rollback journal of a save in place. Before the first byte of the
// file changes, its old bytes go into a journal, which is synced together
// with its directory; then the file is written and synced; then the
// journal goes. A start that finds a journal (after a crash, a kill, a
// power cut, or a failed write whose repair failed too) puts the old bytes
// back before it reads, so the file is always the old one or the new one.
//
// The journal lies beside the file where the user may write that
// directory and no one else may, otherwise in $XDG_STATE_HOME/nudgel/
// (~/.local/state/nudgel/), named after the file's device and inode. It
// holds a header with that identity, the old length and a checksum, then
// the old bytes. A journal that does not check out was torn while it was
// written, before the file was touched: it is removed and the file left.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// Puts back the old bytes of an interrupted save of the file the path names
// (after its links), and removes the journal. True when there was nothing
// to do or the old bytes are back; false, with the reason, when they could
// not be put back (the journal then stays for the next start).
bool RecoverInterruptedSave(const std::string& path, std::string* reason = nullptr);

// The journal of the target (identity from info) with its old bytes, synced.
// Its path, or nothing with the reason.
std::optional<std::string> WriteSaveJournal(const std::string& target, const struct stat& info, std::string_view old,
                                            std::string* reason);
// The journal gone once the new bytes are on disk.
void RemoveSaveJournal(const std::string& journal);
