#pragma once
// The task list and its setting in the INI file. Nothing is kept between
// calls and nothing is shown: the caller reports what the store finds. The
// forms taking a TIniFile work on a file already read, so that one start
// reads its file once.
#include "core/ini/ini_file.h"
#include "stored_tasks.h"

// Finds the program's INI file: beside the executable and named after it,
// or the user's own copy where that directory is not writable; for the
// latter it makes the directory and the first copy (ini_location.h).
std::string PrepareIniFileOfProgram(std::string* problem = nullptr);

// Writes the welcome task when no file exists yet; an existing file is not
// touched. `onNewFile` as for TIniFile: the lock takes the new file.
void EnsureDefaultFile(const std::string& iniFileName, const TNewFileHook& onNewFile = {});

// The setting and the rows, in one pass over the task section. The rows
// view the file's text, which they keep alive.
StoredTasks LoadTasks(const TIniFile& ini);

// Writes the task section of a damaged file anew, with the rows recovered.
void RepairTasks(TIniFile& ini, const StoredTasks& tasks);

// Writes the setting and every row; the old task section goes first, so no
// key of a removed row remains. Nothing is written when no byte changes.
void SaveTasks(TIniFile& ini, const StoredTasks& tasks);

// Rows in another section, written as the task section is (a recovery
// file's, say): every row that has a key, whatever the count says.
TaskList LoadRows(const TIniFile& ini, std::string_view section);
void WriteRows(TIniFile& ini, std::string_view section, const TaskList& rows);
void SaveTasks(const std::string& iniFileName, const StoredTasks& tasks);
