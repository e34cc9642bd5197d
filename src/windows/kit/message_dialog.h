#pragma once
// The program's message boxes. Every box goes through one presenter: the
// windowed program installs the real dialog, tests install their own to see
// each box and give its answer.
#include <QFlags>
#include <QString>

#include <functional>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgBtn { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

struct MessageBoxRequest {
  TMsgDlgType Kind;
  QString Caption;
  QString Text;
  TMsgDlgButtons Buttons;
};

using MessageBoxPresenter = std::function<TModalResult(const MessageBoxRequest&)>;

// Installs a presenter and returns the one it replaces.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// A box captioned by its kind: "Information", "Warning", "Error", "Confirm".
TModalResult MessageDlg(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons);
// A box with a caption of its own.
TModalResult MessageBox(const QString& caption, const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons);

QString CaptionOf(TMsgDlgType kind);
// The buttons Enter and Esc press, by the rule of the standard dialog.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons);
TMsgDlgBtn EscapeButtonOf(TMsgDlgButtons buttons);
TModalResult ResultOf(TMsgDlgBtn button);
