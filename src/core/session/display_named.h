#pragma once
// Whether a window could open at all: the environment or the command line
// names a display or a platform for Qt. Asked before anything of the
// windows is loaded.
bool AnyDisplayNamed(int argc, char** argv);
