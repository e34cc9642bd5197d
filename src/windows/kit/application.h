#pragma once
// The application object: title, the main form (closing it ends the
// program), the message loop. TQtApplication is the Qt application the
// program runs in; it gives key-preview forms every key first.
#include <QApplication>

class TForm;

class TQtApplication : public QApplication {
 public:
  TQtApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

class TApplication {
 public:
  bool ShowMainForm = true;

  void SetTitle(const QString& title);
  QString Title() const;

  // Makes the form, calls its FormCreate; the first form made is the main form.
  template <typename Form, typename... Args>
  void CreateForm(Form*& reference, Args&&... args) {
    reference = new Form(std::forward<Args>(args)...);
    Register(reference);
  }
  TForm* MainForm() const { return FMainForm; }

  int Run();  // the message loop, until Terminate
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // Forgets the forms, for tests that build a fresh set.
  void Reset();

 private:
  void Register(TForm* form);
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FRunning = false;  // inside Run's message loop
};

extern TApplication Application;
