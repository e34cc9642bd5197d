#pragma once
// What the file layer met and dealt with while it went on, as values: a
// journal that is not the user's set aside, a journal kept because its file
// changed since, a recovery file that is not the user's, changes taken in.
// The start has them said (a box, or lines on stderr), in the program's
// words (core/session/notice_text.h); nothing here is a sentence.
#include <string>
#include <vector>

struct TNotice {
  enum class TKind {
    ForeignJournal,           // File: no journal of the user's; not used
    InterruptedSaveKept,      // File: the journal of Target's save, not rolled back: Target changed since
    JournalOfOtherVersion,    // File: the journal of Target's save, not rolled back: another version wrote it
    ForeignRecoveryFile,      // File: no recovery file of the user's; not taken in
    RecoveredChangesTakenIn,  // File: the recovery file whose changes went into Target
    JournalAnyoneMayPut,      // File: a journal beside a file in a directory others may write; not used
    EarlierSaveKept,          // File: another program's earlier save of Target, found saved over; kept
  };
  TKind Kind;
  std::string File;
  std::string Target;
  std::string Aside;  // where File was set aside; empty where it stayed

  friend bool operator==(const TNotice&, const TNotice&) = default;
};

void Notice(TNotice notice);
// The notices since the last call.
std::vector<TNotice> TakeNotices();
