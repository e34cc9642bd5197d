#pragma once
// --help, -h and --version as the first argument: their text for stdout.
// Nothing else is done for them: no window, no file.
#include <QString>

#include <optional>

std::optional<QString> CommandLineAnswer(const QString& firstArgument);
