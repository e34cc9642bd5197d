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
// holds a header with that identity, the old and the new length and a
// checksum, then the old bytes and a digest of each block of the new ones.
// A journal that does not check out was torn while it was written, before
// the file was touched: it is removed and the file left.
//
// The old bytes go back only over what the save can have left of the file
// (journal_check.h). A file the user replaced or edited since stays as it
// is, and its journal is kept under a name that says so
// ("….file-changed-since"), with a notice (notices.h) that names it.
// Whatever stands at a journal's name and is not the user's own regular
// file is never read nor written over: it is renamed "….not-own" where it
// can be, with a notice, and the save goes on.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// Puts back the old bytes of an interrupted save of the file the path names
// (after its links), and removes the journal. True when there was nothing
// to do or the old bytes are back; false, with the reason, when they could
// not be put back (the journal then stays for the next start).
bool RecoverInterruptedSave(const std::string& path, std::string* reason = nullptr);

// The journal of the target (identity from info) with its old bytes and the
// digests of the replacement about to be written, synced. Its path, or
// nothing with the reason.
std::optional<std::string> WriteSaveJournal(const std::string& target, const struct stat& info, std::string_view old,
                                            std::string_view replacement, std::string* reason);
// The journal gone once the new bytes are on disk.
void RemoveSaveJournal(const std::string& journal);
