/*
 * Keeps the application title and turns an uncaught error into an error box captioned with it.
 */
#include "error_handler.h"

#include "core/text/exception.h"
#include "message_dialog.h"
#include "qt_text.h"

namespace {
// A function-local static exists on first use, whatever the order of static initialisation.
QString& Title() {
  static QString title;
  return title;
}
}  // namespace

void SetApplicationTitle(const QString& title) { Title() = title; }
const QString& ApplicationTitle() { return Title(); }

void ShowException(const QString& message) {
  QString text = message;
  // "Disk full" becomes "Disk full."; "Done!" stays, as '!' sorts before '.'.
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += '.';
  MessageBox(ApplicationTitle(), text, TMsgDlgType::mtError, mbOK);
}

void HandleException(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error))
    ShowException(FromUtf8(e->Message()));
  else
    ShowException(FromUtf8(error.what()));
}
