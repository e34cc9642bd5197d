/*
 * Routes every message box through one replaceable presenter, a function kept in a function-local
 * static that starts as a printer to stderr. MessageDlg captions a box by its kind and calls
 * MessageBox, which packs the request and hands it to the installed presenter. The button rules
 * here decide Enter's and Esc's answer both for the printer and for the windowed dialog.
 */
#include "message_dialog.h"

#include <cstdio>

namespace {
// Without a window system the box goes to stderr and takes its Enter answer.
TModalResult PrintToStderr(const MessageBoxRequest& request) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(request.Caption), qPrintable(request.Text));
  // Answers as Enter would: for Yes|No that is mbYes, so mrYes.
  return ResultOf(DefaultButtonOf(request.Buttons));
}

MessageBoxPresenter& Presenter() {
  static MessageBoxPresenter presenter = PrintToStderr;
  return presenter;
}
}  // namespace

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  MessageBoxPresenter previous = std::move(Presenter());
  // An empty presenter puts the stderr printer back, so the presenter MessageBox calls is never
  // empty.
  Presenter() = presenter ? std::move(presenter) : MessageBoxPresenter(PrintToStderr);
  return previous;
}

QString CaptionOf(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
  }
  return {};
}

TModalResult MessageBox(const QString& caption, const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  return Presenter()({kind, caption, text, buttons});
}

TModalResult MessageDlg(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  return MessageBox(CaptionOf(kind), text, kind, buttons);
}

TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons) {
  // OK outranks Yes, and Yes outranks No. With Cancel alone, or with no flag at all, Cancel is the
  // default.
  if (buttons & mbOK) return mbOK;
  if (buttons & mbYes) return mbYes;
  return buttons & mbNo ? mbNo : mbCancel;
}

TMsgDlgBtn EscapeButtonOf(TMsgDlgButtons buttons) {
  // Cancel comes first, then No; with neither the answer is OK, even when OK is not offered. For
  // example, Yes alone gives mbOK, so mrOk.
  if (buttons & mbCancel) return mbCancel;
  if (buttons & mbNo) return mbNo;
  return mbOK;
}

TModalResult ResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return TModalResult::mrYes;
    case mbNo: return TModalResult::mrNo;
    case mbOK: return TModalResult::mrOk;
    case mbCancel: return TModalResult::mrCancel;
  }
  return TModalResult::mrNone;
}
