/*
 * The base window behaviour: flags, placement, showing, the closing path, a modal loop and
 * keyboard handling. Show runs FormShow, centres the window at its first showing and shows it with
 * or without taking the keyboard. Close runs FormCloseQuery, FormClose and OnClosed, but inside
 * ShowModal it only ends the loop with mrCancel. ShowModal and SetModalResult share FModalLoop and
 * FModalResult. The window system's close and hide events are routed into Close and FormHide
 * through Guarded, so errors never reach Qt's event loop.
 */
#include "form.h"

#include "error_handler.h"
#include "fonts.h"
#include "windows/desktop/attention.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QScreen>

namespace {
// Qt takes a window of a class it does not know for a plain pane ("filler"
// to a screen reader): a form is a frame, a dialog form a dialog.
QAccessibleInterface* FormAccessible(const QString& /*className*/, QObject* object) {
  // Objects other than forms return nullptr, leaving Qt's own lookup to them.
  auto* form = dynamic_cast<TForm*>(object);
  if (!form) return nullptr;
  return new QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
}
}  // namespace

bool IsAltChord(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  // Alt+F is a chord; Ctrl+Alt+Q, an AltGr key, is not.
  return held.testFlag(Qt::AltModifier) && !held.testFlag(Qt::ControlModifier) &&
         !held.testFlag(Qt::GroupSwitchModifier);
}

bool AnotherWindowStaysOnTop(const QWidget* window) {
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return true;
  return false;
}

void Place(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
}

TForm::TForm(int clientWidth, int clientHeight, TBorderStyle border, TFormStyle style)
    : FStaysOnTop(style == TFormStyle::fsStayOnTop) {
  Qt::WindowFlags flags =
      Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // CustomizeWindowHint means only the listed buttons appear, so neither kind gets a maximize box.
  flags |= border == TBorderStyle::bsDialog ? Qt::Dialog : Qt::Window | Qt::WindowMinimizeButtonHint;
  if (style == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setFixedSize(clientWidth, clientHeight);
  setFont(ProgramFont());
  // The static's initialiser installs the factory once, on the first form built.
  static const bool accessible = (QAccessible::installFactory(FormAccessible), true);
  (void)accessible;
}

TForm::~TForm() = default;

void TForm::Show() {
  // An already shown window is only brought forward; FormShow does not run again.
  if (isVisible()) {
    if (FShowWithoutActivating) {
      ShowWithoutTakingKeyboard(this);
      return;
    }
    raise();
    activateWindow();
    return;
  }
  FormShow();
  if (!FPlaced) {
    FPlaced = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !testAttribute(Qt::WA_Moved)) {  // not placed by the program before
      const QRect area = screen->availableGeometry();
      // A 400x300 form on a 1920x1040 area, centre (959,519), lands at (759,369).
      move(area.center() - QPoint(width() / 2, height() / 2));
    }
  }
  if (FShowWithoutActivating) {
    ShowWithoutTakingKeyboard(this);
    return;
  }
  // Cleared so this show activates the window.
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  show();
  raise();
  activateWindow();
}

void TForm::ShowAnew(const QString& activationToken) {
  if (!isVisible()) return;
  // Keeps hideEvent from running FormHide while the window goes and comes back.
  FShowingAnew = true;
  ShowAnewInFront(this, activationToken);
  FShowingAnew = false;
}

bool TForm::Close() {
  if (FModalLoop) {
    // ShowModal then hides the window; FormCloseQuery and FormClose do not run.
    SetModalResult(TModalResult::mrCancel);
    return true;
  }
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) return false;
  FormClose();
  hide();
  if (OnClosed) OnClosed();
  return true;
}

TModalResult TForm::ShowModal() {
  FModalResult = TModalResult::mrNone;
  // The hint is changed only when it differs from what is wanted.
  if (const bool onTop = FStaysOnTop || AnotherWindowStaysOnTop(this);
      windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  setWindowModality(Qt::ApplicationModal);
  try {
    Show();  // an error in FormShow leaves here before the window appears
  } catch (...) {
    // Left modal, the hidden window would block every other window.
    setWindowModality(Qt::NonModal);
    throw;
  }
  QEventLoop loop;
  FModalLoop = &loop;
  // A result set during Show, while FModalLoop was still null, skips the loop.
  if (FModalResult == TModalResult::mrNone) loop.exec(QEventLoop::DialogExec);
  FModalLoop = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  return FModalResult;
}

void TForm::SetModalResult(TModalResult result) {
  FModalResult = result;
  // mrNone never ends the loop.
  if (FModalLoop && result != TModalResult::mrNone) FModalLoop->quit();
}

void TForm::PreviewKey(const QKeyEvent& event) {
  if (IsAltChord(event)) return;
  QChar key;
  // Keys with no text and not Enter or Esc leave key null, so FormKeyPress is not called.
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
    key = event.modifiers().testFlag(Qt::ControlModifier) ? QChar(10) : QChar(13);
  else if (event.key() == Qt::Key_Escape)
    key = QChar(27);
  else if (!event.text().isEmpty())
    key = event.text().at(0);
  if (!key.isNull()) FormKeyPress(key);
}

void TForm::closeEvent(QCloseEvent* event) {
  // The window system only asks; the closing path decides and hides the window itself.
  event->ignore();
  // An error from FormClose is shown in a box and the window stays.
  Guarded([this] { Close(); });
}

void TForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A spontaneous hide comes from the window system, such as a minimize.
  if (!event->spontaneous() && !FShowingAnew) Guarded([this] { FormHide(); });  // not a minimize
}

void TForm::keyPressEvent(QKeyEvent* event) {
  const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FDefaultButton &&
      FDefaultButton->isEnabled()) {
    FDefaultButton->click();
    return;
  }
  if (plain && event->key() == Qt::Key_Escape && FCancelButton && FCancelButton->isEnabled()) {
    FCancelButton->click();
    return;
  }
  // Unhandled keys, and Enter or Esc without an enabled button, go on to QWidget's handling.
  QWidget::keyPressEvent(event);
}
