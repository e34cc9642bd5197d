#pragma once
// The full path of the running executable, with symbolic links resolved.
#include <string>

std::string ExeName();
