#pragma once
// Why a file could not be read or written, in the words the user reads:
// the system's words for the call that failed, or the program's own where
// it refused a file no call would have refused. In UTF-8.
#include <string>
#include <string_view>

// The system's words for an error number, in the user's language.
std::string SystemReason(int error);

// Sets *reason (when asked for) to the system's words and returns false.
bool FailWith(std::string* reason, int error);
// Sets *reason to the program's own words and returns false.
bool FailWith(std::string* reason, std::string_view words);

// The program's own reasons.
std::string NotRegularFileReason();
std::string ForeignLinkReason();
std::string ForeignFileReason();
