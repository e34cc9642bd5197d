#pragma once
// The program's command line, as main() received it.
#include <string>

void SetCommandLine(int argc, char** argv);
std::string ParamStr(int index);  // 0 is the program's path; out of range gives ""
