#include "fonts.h"

#include <QApplication>
#include <QFontInfo>

QFont ProgramFont(bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  font.setBold(bold);
  // The stand-ins run wider than the original face; a little less spacing
  // keeps every caption inside its control.
  if (QFontInfo(font).family() != font.family()) font.setLetterSpacing(QFont::PercentageSpacing, 94);
  return font;
}

void InstallProgramFonts() {
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  QApplication::setFont(ProgramFont());
}
