#pragma once
// The task list and the one setting in the INI file beside the executable.
// Nothing is kept between calls: each operation opens the file, does its
// work, writes it once if it changed anything, and lets it go. The forms
// taking a TIniFile work on a file already read, so that one start reads
// its file once for the setting and the rows.
#include "platform/ini/ini_file.h"
#include "task_row.h"

#include <vector>

// The executable's directory and name with the extension ".Ini", or the
// user's own copy where that directory is not writable (ini_location.h).
QString IniFileNameOfProgram();

// Writes the welcome task when no file exists yet; an existing file is not touched.
void EnsureDefaultFile(const QString& iniFileName);

bool ReadAutoDeactivate(const QString& iniFileName);
bool ReadAutoDeactivate(const TIniFile& ini);

// The stored rows in index order, viewing their texts in `ini`. A damaged
// task count is reported in a message box; the rows that still have keys
// are then recovered and the section is written anew with a correct count.
std::vector<TaskRow> LoadRows(TIniFile& ini);

// Writes the setting and every row; the old task section goes first, so no
// key of a removed row remains.
void SaveTasks(const QString& iniFileName, bool autoDeactivate, const std::vector<TaskRow>& rows);
void SaveTasks(TIniFile& ini, bool autoDeactivate, const std::vector<TaskRow>& rows);

inline const QString kDamagedFileMessage =
    QStringLiteral("Die INI-Datei ist beschädigt! Möglicherweise wurden einige Task-Einträge gelöscht.");
