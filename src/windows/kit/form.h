#pragma once
// The base of every window: a fixed client area, a border kind, centred on
// the screen at its first showing (unless moved before), optionally on top of all windows and
// with key preview. Derived forms override the Form* events.
#include "message_dialog.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QEventLoop;
class QKeyEvent;

enum class TBorderStyle {
  bsSingle,  // not resizable; system menu and minimize box
  bsDialog   // not resizable; no minimize or maximize box
};
enum class TFormStyle { fsNormal, fsStayOnTop };

// Alt held as a shortcut key: not AltGr, which arrives as the group switch
// or as Alt with Ctrl and types characters such as @ and €.
bool IsAltChord(const QKeyEvent& event);

// A window of the program other than `window` is shown on top of all
// others: a box or dialog that opens now goes on top as well, in front of it.
bool AnotherWindowStaysOnTop(const QWidget* window);

// Places a control at its position in the client area.
void Place(QWidget* control, int left, int top, int width, int height);

class TForm : public QWidget {
 public:
  TForm(int clientWidth, int clientHeight, TBorderStyle border, TFormStyle style = TFormStyle::fsNormal);
  ~TForm() override;

  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  QString Caption() const { return windowTitle(); }
  void SetKeyPreview(bool on) { FKeyPreview = on; }
  bool KeyPreview() const { return FKeyPreview; }
  // Show leaves the keyboard with the window that has it and asks for
  // attention instead (ShowWithoutTakingKeyboard): for a window the user did
  // not just ask for.
  void SetShowWithoutActivating(bool on) { FShowWithoutActivating = on; }

  // FormShow runs before the window appears; an error it raises leaves the
  // window hidden and travels on to the caller.
  void Show();
  void Hide() { hide(); }
  // A shown window goes and comes again in front with the keyboard, for the
  // user's click on its notification (ShowAnewInFront); nothing was
  // answered, so FormHide and FormShow do not run.
  void ShowAnew(const QString& activationToken);
  // The closing path: FormCloseQuery may refuse; then FormClose, the window
  // hides, and closing the main form ends the program. Returns false when
  // refused; an error raised by FormClose travels on and the window stays.
  bool Close();

  // Shows the form modally until a button with a modal result, or Close,
  // ends it; in front of a window shown on top of all others.
  TModalResult ShowModal();
  void SetModalResult(TModalResult result);
  bool IsModal() const { return FModalLoop != nullptr; }
  // Enter presses the default button, Esc the cancel button, anywhere in the form.
  void SetDefaultButton(QAbstractButton* button) { FDefaultButton = button; }
  void SetCancelButton(QAbstractButton* button) { FCancelButton = button; }

  // Runs once the form has closed; the application sets it on its main
  // form, whose closing ends the program.
  std::function<void()> OnClosed;

  virtual void FormCreate() {}
  // Called for each key before the focused control sees it, when key preview
  // is on; a key that stands for a character reaches FormKeyPress as that
  // character: Enter 13 (with Shift too), Ctrl+Enter 10, Esc 27. An Alt
  // chord is a shortcut and stands for none.
  void PreviewKey(const QKeyEvent& event);

 protected:
  virtual void FormShow() {}
  virtual void FormCloseQuery(bool& /*CanClose*/) {}
  virtual void FormClose() {}
  // The window has gone from the screen, by whatever way.
  virtual void FormHide() {}
  virtual void FormKeyPress(QChar& /*Key*/) {}

  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool FKeyPreview = false;
  bool FShowWithoutActivating = false;
  bool FPlaced = false;
  bool FStaysOnTop;
  bool FShowingAnew = false;
  QEventLoop* FModalLoop = nullptr;
  TModalResult FModalResult = TModalResult::mrNone;
  QAbstractButton* FDefaultButton = nullptr;
  QAbstractButton* FCancelButton = nullptr;
};
