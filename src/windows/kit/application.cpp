#include "application.h"

#include "error_handler.h"
#include "fonts.h"
#include "form.h"
#include "message_box_widget.h"
#include "qt_translations.h"

#include <QKeyEvent>

TApplication Application;

TQtApplication::TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setQuitOnLastWindowClosed(false);  // the program ends when its main form closes, not before
  InstallProgramFonts();
  InstallQtTranslations(*this);
  InstallMessageBoxDialogs();
}

bool TQtApplication::notify(QObject* receiver, QEvent* event) {
  // notify() sees each key once, before the control and before it travels
  // to the control's parents: the place for a form's key preview.
  if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (auto* form = dynamic_cast<TForm*>(static_cast<QWidget*>(receiver)->window()); form && form->KeyPreview())
      Guarded([&] { form->PreviewKey(*key); });
    // A key that reaches a control with Alt held found no shortcut to press:
    // it is still a shortcut, never text, so the control gets it without its character.
    if (IsAltChord(*key) && !key->text().isEmpty()) {
      QKeyEvent textless(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                         key->nativeModifiers(), QString(), key->isAutoRepeat(), ushort(key->count()), key->device());
      const bool handled = QApplication::notify(receiver, &textless);
      key->setAccepted(textless.isAccepted());
      return handled;
    }
  }
  return QApplication::notify(receiver, event);
}

void TApplication::SetTitle(const QString& title) { SetApplicationTitle(title); }

QString TApplication::Title() const { return ApplicationTitle(); }

void TApplication::Register(TForm* form) {
  if (!FMainForm) {
    FMainForm = form;
    form->OnClosed = [this] { Terminate(); };
  }
  Guarded([&] { form->FormCreate(); });
}

int TApplication::Run() {
  if (ShowMainForm && FMainForm) FMainForm->Show();
  if (FTerminated) return 0;
  FRunning = true;
  const int status = QApplication::exec();
  FRunning = false;
  return status;
}

void TApplication::Terminate() {
  FTerminated = true;
  // exit(), not quit(): quit() closes every window first, and a window that
  // refuses (the reminder window shows the main form again) cancels it.
  // Outside the message loop there is nothing to end (Run sees FTerminated).
  if (FRunning) QCoreApplication::exit(0);
}

void TApplication::Reset() {
  FMainForm = nullptr;
  FTerminated = false;
}
