#pragma once
// Qt's own texts (a field's context menu with Undo and Paste, the shortcut
// names) in the user's language, from the Qt translations installed with
// Qt. The program's own texts are German and its message boxes keep their
// fixed captions and buttons; neither goes through a translation.
class QCoreApplication;

// Installs the translation of Qt's texts for the user's language, where one
// is installed; otherwise Qt's English texts stay.
void InstallQtTranslations(QCoreApplication& application);
