#pragma once
// The application with its three windows, for a start that needs them
// (the check at login with nothing due never makes them). They work on the
// session the start has loaded.
#include <string>

class TaskSession;

// The session holds the lock of the INI file; a later start's request
// brings the window forward.
int RunWindows(int argc, char** argv, TaskSession& session);

// The box of a start that cannot go on on its file (its line is written
// already; the text in UTF-8). Returns the exit status, 1.
int ShowRefusedStart(int argc, char** argv, const std::string& text);

// The three windows in their order, on the session; the first made is the
// main window.
void CreateProgramForms(TaskSession& session);
void DestroyProgramForms();
