#pragma once
#include <QFont>

// The program's font, "MS Sans Serif" 11 pixels high. Where that family is
// missing, a metrically close one stands in for it.
QFont ProgramFont(bool bold = false);
void InstallProgramFonts();
