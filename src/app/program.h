#pragma once
// The application with its three windows, for a start that needs them
// (the check at login with nothing due never makes them).
int RunWindows(int argc, char** argv);

// The three windows in their order; the first made is the main window.
void CreateProgramForms();
void DestroyProgramForms();
