/*
 * Builds the Qt dialog that MessageDlg and MessageBox show once InstallMessageBoxDialogs has made
 * ShowDialog the presenter. The dialog shows an icon chosen by the box's kind and the plain text
 * beside it. It adds one button for each flag set in the request, always in the order Yes, No, OK,
 * Cancel. Each button ends the modal loop with its TModalResult, which exec() hands back as the
 * box's answer. The default and escape buttons come from the rules in message_dialog, the same
 * ones the stderr presenter uses.
 */
#include "message_box_widget.h"

#include "fonts.h"
#include "message_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QStyle::StandardPixmap IconOf(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtWarning: return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation: return QStyle::SP_MessageBoxQuestion;
  }
  return QStyle::SP_MessageBoxInformation;
}

QString TextOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return QStringLiteral("&Yes");
    case mbNo: return QStringLiteral("&No");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Cancel");
  }
  return {};
}

// The letter after the "&" of a caption, or none.
QChar MnemonicOf(const QString& caption) {
  // A doubled "&&" is a literal ampersand, so the search goes on two characters later. For
  // example, "&&Save &Now" skips 0, finds 7 and gives 'N'. A trailing "&" gives none, and so do
  // captions without one, such as "OK" and "Cancel".
  for (qsizetype i = caption.indexOf('&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf('&', i + 2))
    if (caption[i + 1] != '&') return caption[i + 1].toUpper();
  return {};
}

// Enter presses the default button, Esc the escape button, the window's own
// close button answers Cancel; a button's underlined letter presses it, with
// or without Alt.
class MessageBoxDialog : public QDialog {
 public:
  // The escape button is worked out once from the flags and kept for keyPressEvent.
  explicit MessageBoxDialog(const MessageBoxRequest& request) : FEscape(EscapeButtonOf(request.Buttons)) {
    setWindowTitle(request.Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(ProgramFont());

    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(IconOf(request.Kind)).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(request.Text);
    // Plain text, so a "<" or "&" in the message shows as typed rather than as markup.
    text->setTextFormat(Qt::PlainText);
    auto* message = new QHBoxLayout;
    message->setSpacing(12);
    message->addWidget(icon);
    message->addWidget(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel}) {
      if (!(request.Buttons & b)) continue;
      auto* button = new QPushButton(TextOf(b));
      button->setMinimumWidth(75);
      button->setObjectName(TextOf(b));
      // done() ends exec() with the button's TModalResult as an int, and ShowDialog turns it back.
      connect(button, &QPushButton::clicked, this, [this, b] { done(int(ResultOf(b))); });
      if (b == DefaultButtonOf(request.Buttons)) {
        button->setDefault(true);
        button->setFocus();
      }
      buttons->addWidget(button);
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(message);
    layout->addSpacing(8);
    layout->addLayout(buttons);
  }

  // The window's close button reaches reject(). QDialog's own reject would end with 0, which is
  // mrNone; this gives mrCancel instead.
  void reject() override { done(int(TModalResult::mrCancel)); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Esc answers the escape button, not always Cancel: with Yes and No it gives mrNo, and with OK
    // alone mrOk.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      done(int(ResultOf(FEscape)));
      return;
    }
    // Only Shift or keypad modifiers count as typing. Alt combinations go on to QDialog, where the
    // buttons' "&" shortcuts take them.
    const bool typed = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (typed && event->text().size() == 1 && event->text()[0].isLetterOrNumber()) {
      const QChar letter = event->text()[0].toUpper();
      // The first button whose mnemonic matches is clicked, which runs its clicked connection and
      // ends the dialog.
      for (QPushButton* button : findChildren<QPushButton*>())
        if (MnemonicOf(button->text()) == letter) {
          button->click();
          return;
        }
    }
    QDialog::keyPressEvent(event);
  }

 private:
  TMsgDlgBtn FEscape;
};

TModalResult ShowDialog(const MessageBoxRequest& request) {
  MessageBoxDialog dialog(request);
  return TModalResult(dialog.exec());
}

}  // namespace

void InstallMessageBoxDialogs() { SetMessageBoxPresenter(ShowDialog); }
