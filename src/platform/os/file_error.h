#pragma once
// Why a file could not be read or written, in the words the user reads:
// the system's words for the call that failed, or the program's own where
// it refused a file no call would have refused.
#include <QString>

// The system's words for an error number, in the user's language.
QString SystemReason(int error);

// Sets *reason (when asked for) to the system's words and returns false.
bool FailWith(QString* reason, int error);
// Sets *reason to the program's own words and returns false.
bool FailWith(QString* reason, const QString& words);

// The program's own reasons.
QString NotRegularFileReason();
QString ForeignLinkReason();
QString ForeignFileReason();
