#pragma once
// The program's entry: the check at login without windows where it can,
// else the application with its three windows.
int RunProgram(int argc, char** argv);

// The three windows in their order; the first made is the main window.
void CreateProgramForms();
void DestroyProgramForms();
