// The form base: key preview, default and cancel buttons, modal showing,
// the closing path.
#include "windows/kit/form.h"
#include "core/dates/convert_error.h"
#include "core/ini/ini_error.h"
#include "windows/kit/application.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// TestForm is a fixed 200×100 dialog whose hooks record what the form sees: keys it previews,
// showings and closes. Its flags make FormShow or FormClose throw, or FormCloseQuery refuse, so
// each of those paths can be driven.
class TestForm : public TForm {
 public:
  TestForm()
      : TForm(200, 100, TBorderStyle::bsDialog),
        edit(new QLineEdit(this)),
        ok(new QPushButton("OK", this)),
        cancel(new QPushButton("Cancel", this)) {
    Place(edit, 5, 5, 100, 21);
    // With these two calls Enter presses ok and Escape presses cancel; the modal test relies on
    // them to end ShowModal with mrOk or mrCancel.
    SetDefaultButton(ok);
    SetCancelButton(cancel);
    // A click only sets the modal result; ShowModal returns that result and the form is hidden
    // afterwards, as the modal test checks.
    QObject::connect(ok, &QPushButton::clicked, [this] { SetModalResult(TModalResult::mrOk); });
    QObject::connect(cancel, &QPushButton::clicked, [this] { SetModalResult(TModalResult::mrCancel); });
  }
  QLineEdit* edit;
  QPushButton* ok;
  QPushButton* cancel;
  QString previewed;
  int shows = 0;
  bool refuseClose = false;
  bool failShow = false;
  bool failClose = false;
  int closes = 0;

 protected:
  // Appends each previewed character, so previewed keeps both the order and the count of keys the
  // form saw first.
  void FormKeyPress(QChar& Key) override { previewed += Key; }
  void FormShow() override {
    // Counted before the throw, so a failed showing still counts in shows.
    ++shows;
    if (failShow) throw EConvertError("no");
  }
  void FormCloseQuery(bool& CanClose) override { CanClose = !refuseClose; }
  void FormClose() override {
    // Throws before counting, so closes counts only closes that got through.
    if (failClose) throw EIniFileError(EIniFileError::TOperation::Write, "x", "");
    ++closes;
  }
};

TEST(Form, KeyPreviewSeesKeysFirstAndTheControlStillGetsThem) {
  TestForm form;
  form.SetKeyPreview(true);
  QTest::keyClicks(form.edit, "ab");
  QTest::keyClick(form.edit, Qt::Key_Escape);
  // Escape reaches the preview as character 27 but types nothing into the edit, so previewed holds
  // three characters while the text stays "ab".
  EXPECT_EQ(form.previewed, QString("ab") + QChar(27));
  EXPECT_EQ(form.edit->text(), "ab");
  form.SetKeyPreview(false);
  QTest::keyClick(form.edit, Qt::Key_C);
  // With preview off, C still goes to the edit, but previewed stays at its three characters.
  EXPECT_EQ(form.previewed.size(), 3);
}

TEST(Form, KeysReachKeyPreviewAsCharacters) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString previewed;
  } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, QString(QChar(13))},
      {Qt::Key_Enter, Qt::KeypadModifier, QString(QChar(13))},
      {Qt::Key_Return, Qt::ShiftModifier, QString(QChar(13))},
      {Qt::Key_Return, Qt::ControlModifier, QString(QChar(10))},
      {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, QString(QChar(10))},
      {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(10))},
      {Qt::Key_Return, Qt::AltModifier, ""},
      {Qt::Key_Escape, Qt::NoModifier, QString(QChar(27))},
  };
  for (const auto& c : cases) {
    // Key and modifier bits are printed in hex so that a failing case names itself.
    SCOPED_TRACE(QString("key %1, modifiers %2").arg(c.key, 0, 16).arg(c.modifiers.toInt(), 0, 16).toStdString());
    TestForm form;
    form.SetKeyPreview(true);
    QTest::keyClick(form.edit, c.key, c.modifiers);
    EXPECT_EQ(form.previewed, c.previewed);
  }
}

// Alt with a key is a shortcut or nothing; AltGr (the group switch, or Alt
// with Ctrl on some keymaps) types its character.
TEST(Form, AltNeverTypesButAltGrDoes) {
  const struct {
    char key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    QString typed;
  } cases[] = {
      {'l', "l", Qt::AltModifier, ""},
      {'Q', "Q", Qt::AltModifier | Qt::ShiftModifier, ""},
      {'7', "7", Qt::AltModifier | Qt::KeypadModifier, ""},
      {'q', "@", Qt::GroupSwitchModifier, "@"},
      {'q', "@", Qt::AltModifier | Qt::ControlModifier, "@"},
      {'e', QString::fromUtf8("€"), Qt::AltModifier | Qt::GroupSwitchModifier, QString::fromUtf8("€")},
      {'l', "l", Qt::NoModifier, "l"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("'%1' with modifiers %2").arg(c.text).arg(c.modifiers.toInt(), 0, 16).toStdString());
    for (const bool preview : {false, true}) {
      TestForm form;
      form.SetKeyPreview(preview);
      int pressed = 0;
      QAction shortcut(&form);  // a shortcut elsewhere in the window still answers its key
      shortcut.setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
      form.addAction(&shortcut);
      QObject::connect(&shortcut, &QAction::triggered, [&] { ++pressed; });
      form.Show();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      form.edit->setFocus();
      // The event is built by hand so its text can differ from its key: in the 'q' cases the key
      // is Q and the text is "@".
      QKeyEvent press(QEvent::KeyPress, Qt::Key(QChar(c.key).toUpper().unicode()), c.modifiers, c.text);
      QApplication::sendEvent(form.edit, &press);
      EXPECT_EQ(form.edit->text(), c.typed);
      EXPECT_EQ(form.previewed, preview ? c.typed : QString()) << "an Alt chord is no character";
      // Alt+S must still fire the window's shortcut exactly once and leave the edit's text as the
      // first key left it.
      QTest::keyClick(form.edit, Qt::Key_S, Qt::AltModifier);
      EXPECT_EQ(pressed, 1);
      EXPECT_EQ(form.edit->text(), c.typed);
    }
  }
}

TEST(Form, ShowModalEndsByButtonsEnterEscapeAndClose) {
  TestForm form;
  const std::function<void()> ways[] = {
      [&] { QTest::keyClick(form.edit, Qt::Key_Return); },
      [&] { QTest::keyClick(form.edit, Qt::Key_Escape); },
      [&] { form.close(); },
      [&] { form.ok->click(); },
  };
  const TModalResult expected[] = {TModalResult::mrOk, TModalResult::mrCancel, TModalResult::mrCancel,
                                   TModalResult::mrOk};
  for (int i = 0; i < 4; ++i) {
    // The zero timer fires once ShowModal's loop runs, so each way acts on the shown form. Ways 0
    // and 1 go through the default and cancel buttons, and way 2 shows that closing the window
    // answers mrCancel.
    QTimer::singleShot(0, ways[i]);
    EXPECT_EQ(form.ShowModal(), expected[i]) << i;
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_EQ(form.shows, 4) << "FormShow on each showing";
}

TEST(Form, FailingFormShowLeavesTheFormHidden) {
  TestForm form;
  form.failShow = true;
  // FormShow throws from inside ShowModal, and the exception leaves it uncaught.
  EXPECT_THROW(form.ShowModal(), EConvertError);
  EXPECT_FALSE(form.isVisible());
  // Neither Qt's modal flag nor the form's own IsModal may stay set after the failed showing.
  EXPECT_FALSE(form.isModal() || form.IsModal());
}

TEST(Form, ClosingPath) {
  TestForm form;
  form.Show();
  form.refuseClose = true;
  // FormCloseQuery refuses, so Close returns false and the form stays shown.
  EXPECT_FALSE(form.Close());
  EXPECT_TRUE(form.isVisible());
  form.refuseClose = false;
  form.failClose = true;
  // The exception from FormClose passes out of Close before closes is counted.
  EXPECT_THROW(form.Close(), EIniFileError);
  EXPECT_TRUE(form.isVisible()) << "a failed close keeps the window";
  form.failClose = false;
  EXPECT_TRUE(form.Close());
  EXPECT_FALSE(form.isVisible());
  // Only the third Close got through.
  EXPECT_EQ(form.closes, 1);
  EXPECT_FALSE(Application.Terminated()) << "not the main form";
}

TEST(Form, FixedSizeAndCentred) {
  TestForm form;
  form.Show();
  EXPECT_EQ(form.size(), QSize(200, 100));
  // Equal minimum and maximum sizes pin the dialog at 200×100.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The form's centre must lie within 2 pixels, as Manhattan distance, of the centre of the
  // primary screen's available area.
  EXPECT_LE((form.geometry().center() - screen.center()).manhattanLength(), 2);
}

}  // namespace
