// Qt's own texts in the user's language: run with LANG=de_DE.UTF-8, as a
// German desktop starts the program. The program's message boxes keep their
// fixed English captions and buttons all the same.
#include "windows/kit/message_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gathers the menu's action texts and skips separators, which carry no text.
QStringList Texts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

TEST(QtTexts, AFieldsContextMenuIsGerman) {
  QLineEdit field;
  field.setText(QStringLiteral("Zahnarzt"));
  // createStandardContextMenu hands the caller ownership of the menu, hence the unique_ptr.
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  const QStringList texts = Texts(*menu);
  // Each expected label carries its accelerator mark, a tab and the translated shortcut; they
  // match only when Qt's German translations are loaded.
  EXPECT_TRUE(texts.contains(QStringLiteral("&Rückgängig\tStrg+Z"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("&Ausschneiden\tStrg+X"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Einf&ügen\tStrg+V"))) << texts.join('|').toStdString();
}

TEST(QtTexts, TheBoxesKeepTheirCaptionsAndButtons) {
  QStringList seen;
  // Fires inside MessageDlg's modal loop, reads the box's title and every button's text, then
  // rejects the box so MessageDlg returns.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen << box->windowTitle();
    for (const QAbstractButton* button : box->findChildren<QAbstractButton*>()) seen << button->text();
    box->reject();
  });
  MessageDlg(QStringLiteral("Wirklich?"), TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel);
  // Under the German locale the caption and buttons must still come out in English.
  EXPECT_TRUE(seen.contains(QStringLiteral("Warning"))) << seen.join('|').toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("&Yes"))) << seen.join('|').toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("&No"))) << seen.join('|').toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("Cancel"))) << seen.join('|').toStdString();
}

}  // namespace
