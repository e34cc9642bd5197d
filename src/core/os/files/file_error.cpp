/*
 * Turns a failure into the words the user reads: strerror's text for an error number, or fixed
 * German sentences for refusals no system call makes.
 */
#include "file_error.h"

#include <cstring>

std::string SystemReason(int error) { return std::strerror(error); }

// Returns false so a caller can fail and give its reason in one return.
bool FailWith(std::string* reason, int error) {
  if (reason) *reason = SystemReason(error);
  return false;
}

bool FailWith(std::string* reason, std::string_view words) {
  if (reason) *reason = words;
  return false;
}

std::string NotRegularFileReason() { return "Das ist keine reguläre Datei"; }

std::string ForeignLinkReason() {
  return "Das ist ein symbolischer Link eines anderen Benutzers in einem Verzeichnis, in das andere schreiben dürfen";
}

std::string ForeignFileReason() {
  return "Die Datei gehört einem anderen Benutzer und liegt in einem Verzeichnis, in das andere schreiben dürfen";
}
