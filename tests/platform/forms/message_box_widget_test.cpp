// The real message dialog, answered with keys and its close button.
#include "platform/forms/message_box_widget.h"
#include "platform/forms/message_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows a box and lets `user` act on it once it is up.
TModalResult Ask(TMsgDlgButtons buttons, std::function<void(QDialog*)> user) {
  InstallMessageBoxDialogs();
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    user(box);
  });
  timer.start(0);
  return MessageDlg("Text", TMsgDlgType::mtConfirmation, buttons);
}

void Press(QDialog* box, Qt::Key key) {
  QWidget* target = box->focusWidget() ? box->focusWidget() : box;
  QTest::keyClick(target, key);
}

TEST(MessageBoxDialog, EnterEscapeAndCloseButton) {
  const struct {
    TMsgDlgButtons buttons;
    TModalResult enter, escape;
  } cases[] = {
      {mbOK, TModalResult::mrOk, TModalResult::mrOk},
      {mbYes | mbNo, TModalResult::mrYes, TModalResult::mrNo},
      {mbYes | mbNo | mbCancel, TModalResult::mrYes, TModalResult::mrCancel},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(c.buttons, [](QDialog* box) { Press(box, Qt::Key_Return); }), c.enter);
    EXPECT_EQ(Ask(c.buttons, [](QDialog* box) { Press(box, Qt::Key_Escape); }), c.escape);
    EXPECT_EQ(Ask(c.buttons, [](QDialog* box) { box->close(); }), TModalResult::mrCancel);
  }
}

TEST(MessageBoxDialog, CaptionTextAndButtonsInOrder) {
  QStringList buttons;
  QString caption;
  bool textShown = false;
  Ask(mbYes | mbNo | mbCancel, [&](QDialog* box) {
    caption = box->windowTitle();
    for (auto* b : box->findChildren<QPushButton*>()) buttons << b->text();
    for (auto* l : box->findChildren<QLabel*>()) textShown |= l->text() == "Text";
    box->findChild<QPushButton*>("&No")->click();
  });
  EXPECT_EQ(caption, "Confirm");
  EXPECT_TRUE(textShown);
  EXPECT_EQ(buttons, (QStringList{"&Yes", "&No", "Cancel"}));
  EXPECT_EQ(Ask(mbYes | mbNo, [](QDialog* box) { box->findChild<QPushButton*>("&No")->click(); }), TModalResult::mrNo);
}

}  // namespace
