#pragma once
// Small text and path helpers of the program.
#include <QString>

// The text with every blank (character 32) removed; tabs and all else stay.
QString StripBlanks(const QString& text);
// The text with the directory separator appended, unless it is empty or
// already ends in one.
QString AddBackslash(const QString& path);
// The file-name part of a path without its extension (from its last ".").
QString FileNameNoExt(const QString& path);
// The directory of the running executable, with a trailing separator.
QString GetExeDir();
