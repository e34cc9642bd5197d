#pragma once
// The executable's entry. The check at login needs only the file and the
// clock; when nothing is due it ends before the window system's libraries
// are ever loaded, which would cost more than the check itself. Any other
// start loads the windows (program.h, built as a module beside or below
// the executable) and runs them.
int RunProgram(int argc, char** argv);
