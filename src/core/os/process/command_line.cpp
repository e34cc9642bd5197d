/*
 * Keeps main's arguments in a function-local static vector and hands them out by index, with an
 * empty string for any index outside the range.
 */
#include "command_line.h"

#include <vector>

namespace {
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}
}  // namespace

void SetCommandLine(int argc, char** argv) { Arguments().assign(argv, argv + argc); }

std::string ParamStr(int index) {
  return index >= 0 && std::size_t(index) < Arguments().size() ? Arguments()[std::size_t(index)] : std::string();
}
