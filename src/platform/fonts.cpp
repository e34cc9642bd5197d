/*
 * Builds the program's 11-pixel font under one family name, and through Qt's substitution table
 * lets that name fall back to fonts common on Linux desktops.
 */
#include "fonts.h"

#include <QApplication>

QFont ProgramFont(bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  font.setBold(bold);
  return font;
}

void InstallProgramFonts() {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  QApplication::setFont(ProgramFont());
}
