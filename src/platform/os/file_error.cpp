/*
 * Turns an error number or the program's own words into a reason; both FailWith forms return
 * false, so a caller can return FailWith(...) directly.
 */
#include "file_error.h"

#include <cstring>

// strerror's text follows the locale, so it is decoded as local 8-bit.
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A null reason is allowed; the words are then dropped.
bool FailWith(QString* reason, int error) {
  if (reason) *reason = SystemReason(error);
  return false;
}

bool FailWith(QString* reason, const QString& words) {
  if (reason) *reason = words;
  return false;
}

QString NotRegularFileReason() { return QStringLiteral("Das ist keine reguläre Datei"); }

QString ForeignLinkReason() {
  return QStringLiteral(
      "Das ist ein symbolischer Link eines anderen Benutzers in einem Verzeichnis, in das andere schreiben dürfen");
}

QString ForeignFileReason() {
  return QStringLiteral(
      "Die Datei gehört einem anderen Benutzer und liegt in einem Verzeichnis, in das andere schreiben dürfen");
}
