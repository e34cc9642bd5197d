#pragma once
// The application with its three windows, for a start that needs them.
// The executable itself runs the check at login without any of this (see
// launcher.h) and loads it only when windows are needed.
int RunWindows(int argc, char** argv);

// The three windows in their order; the first made is the main window.
void CreateProgramForms();
void DestroyProgramForms();
