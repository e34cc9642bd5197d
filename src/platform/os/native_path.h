#pragma once
// File names as the system holds them: bytes, normally UTF-8. Qt's own
// conversion turns a byte that is not UTF-8 into U+FFFD and cannot give it
// back; here such a byte is held as the lone surrogate U+DC80 + (byte - 0x80),
// so that every name comes back byte for byte (a valid UTF-8 name reads as
// Qt would read it).
#include <QString>

#include <string>
#include <string_view>

QString PathFromNative(std::string_view bytes);
std::string NativePath(const QString& path);

// Whether the path names a regular file (after its symbolic links).
bool IsFile(const QString& path);
