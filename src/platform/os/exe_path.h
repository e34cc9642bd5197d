#pragma once
// The full path of the running executable, with symbolic links resolved;
// a name that is not valid UTF-8 as native_path.h holds it.
#include <QString>

QString ExeName();
