#pragma once
// --help, -h and --version as the first argument: their text for stdout.
// Nothing else is done for them: no window, no file.
#include <optional>
#include <string>

std::optional<std::string> CommandLineAnswer(const std::string& firstArgument);
