#pragma once
// The program's command line, as main() received it.
#include <QString>

void SetCommandLine(int argc, char** argv);
QString ParamStr(int index);  // 0 is the program's path; out of range gives ""
