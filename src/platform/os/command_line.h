#pragma once
// The program's command line, as main() received it.
#include <QString>

void SetCommandLine(int argc, char** argv);
int ParamCount();             // number of arguments after the program's own path
QString ParamStr(int index);  // 0 is the program's path; out of range gives ""
