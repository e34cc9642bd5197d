// The real message dialog, answered with keys and its close button.
#include "windows/kit/message_box_widget.h"
#include "windows/kit/message_dialog.h"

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
    // A box the user's keys left open fails the test with Cancel instead of hanging it.
    QTimer::singleShot(0, box, [box] { box->reject(); });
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

void Type(QDialog* box, char letter, Qt::KeyboardModifiers held = Qt::NoModifier) {
  QWidget* target = box->focusWidget() ? box->focusWidget() : box;
  QTest::keyClick(target, letter, held);
}

// The underlined letter alone presses its button, as Alt with it does.
TEST(MessageBoxDialog, UnderlinedLetterPressesItsButton) {
  const struct {
    TMsgDlgButtons buttons;
    char letter;
    Qt::KeyboardModifiers held;
    TModalResult answer;
  } cases[] = {
      {mbYes | mbNo, 'y', Qt::NoModifier, TModalResult::mrYes},
      {mbYes | mbNo, 'n', Qt::NoModifier, TModalResult::mrNo},
      {mbYes | mbNo, 'Y', Qt::ShiftModifier, TModalResult::mrYes},
      {mbYes | mbNo | mbCancel, 'n', Qt::NoModifier, TModalResult::mrNo},
      {mbYes | mbNo | mbCancel, 'y', Qt::NoModifier, TModalResult::mrYes},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ask(c.buttons, [&](QDialog* box) { Type(box, c.letter, c.held); }), c.answer)
        << c.letter << " " << int(c.buttons);
}

// Letters of buttons the box does not have, and of OK and Cancel, which have
// none underlined, leave the box open.
TEST(MessageBoxDialog, OtherLettersPressNothing) {
  const struct {
    TMsgDlgButtons buttons;
    const char* letters;
  } cases[] = {{mbOK, "ynoc"}, {mbYes | mbNo, "xoc"}, {mbYes | mbNo | mbCancel, "oc"}};
  for (const auto& c : cases) {
    bool open = true;
    const TModalResult answer = Ask(c.buttons, [&](QDialog* box) {
      for (const char* l = c.letters; *l; ++l) Type(box, *l);
      open = box->isVisible();
      Press(box, Qt::Key_Escape);
    });
    EXPECT_TRUE(open) << c.letters;
    EXPECT_EQ(answer, ResultOf(EscapeButtonOf(c.buttons))) << c.letters;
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
