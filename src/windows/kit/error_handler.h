#pragma once
// The default error handler: what happens to an error no handler caught.
#include <QString>

#include <exception>

void SetApplicationTitle(const QString& title);
const QString& ApplicationTitle();

// Shows the message in a box captioned with the application title, error
// icon and OK; a full stop is added when the last character sorts after ".".
void ShowException(const QString& message);
void HandleException(const std::exception& error);

// Runs `handler`, sending any error it raises to the default error handler.
// Every event of the program enters through here, so no error crosses the
// event loop.
template <typename Handler>
void Guarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}
