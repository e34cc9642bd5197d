// Every message box the program shows, each with its caption, text, icon
// and buttons as the user reads them, word for word.
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <sys/resource.h>

#include <functional>

namespace {

using MessageTexts = ProgramFixture;

TEST_F(MessageTexts, EveryBoxWordForWord) {
  const std::string twoRows = TasksFile({{"(1.1.2020)", "geparkt", true}, {"24.12.2030", "Weihnachten", true}});
  const struct {
    const char* name;
    std::string file;
    std::function<void(const QString& ini)> act;
    const char* caption;
    QString text;  // %s stands for the INI file's path
    TMsgDlgType kind;
    TMsgDlgButtons buttons;
  } cases[] = {
      {"add without a message", twoRows, [](const QString&) { Form1->btnAddTask->click(); }, "Information",
       "Sie können keinen Task ohne Meldungstext hinzufügen.", TMsgDlgType::mtInformation, mbOK},
      {"delete the selected task", twoRows,
       [](const QString&) {
         Form1->LView->SetSelected(1);
         Form1->btnDelTask->click();
       },
       "Confirm", "Task wirklich löschen?", TMsgDlgType::mtConfirmation, mbYes | mbNo},
      {"close with a typed task", twoRows,
       [](const QString&) {
         Form1->edNewTask->setText("vergessen");
         Form1->btnClose->click();
       },
       "Warning", "Sie haben einen neuen Task definiert, aber noch nicht der Liste hizugefügt!\nTimer hinzufügen?",
       TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel},
      {"damaged file", "[Tasks]\nDate0=1.1.2030\nMessage0=gerettet\n", [](const QString&) {}, "Error",
       "Die INI-Datei ist beschädigt! Möglicherweise wurden einige Task-Einträge gelöscht.", TMsgDlgType::mtError,
       mbOK},
      {"failed save", twoRows,
       [](const QString&) {
         Form1->LView->SetChecked(0, false);  // a change of its own to save
         // No file may grow beyond a few bytes now: the write fails, root's too.
         rlimit limit{};
         ::getrlimit(RLIMIT_FSIZE, &limit);
         const rlimit small{16, limit.rlim_max};
         ::setrlimit(RLIMIT_FSIZE, &small);
         Form1->btnClose->click();
         ::setrlimit(RLIMIT_FSIZE, &limit);
       },
       "Nudgel", "Unable to write to %s.", TMsgDlgType::mtError, mbOK},
      {"edit a task whose date is no date", twoRows,
       [](const QString&) {
         Form1->LView->SetSelected(0);
         QTimer cancel;  // closes the dialog should it open after all; dies with this call
         cancel.setSingleShot(true);
         QObject::connect(&cancel, &QTimer::timeout, [] { fmEditTask->btnCancelClick(); });
         cancel.start(0);
         Form1->btnEditTask->click();
       },
       "Nudgel", "'(1.1.2020)' is not a valid date.", TMsgDlgType::mtError, mbOK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GivenFile(c.file);
    FBoxes.Answer(TModalResult::mrCancel);  // a question keeps everything as it was
    const std::size_t before = FBoxes.Boxes().size();
    Start();
    c.act(FromUtf8(FIni));
    ASSERT_EQ(FBoxes.Boxes().size(), before + 1);
    const MessageBoxRequest& box = FBoxes.Boxes().back();
    EXPECT_EQ(box.Caption, c.caption);
    EXPECT_EQ(box.Text, QString(c.text).replace("%s", FromUtf8(FIni)));
    EXPECT_EQ(box.Kind, c.kind);
    EXPECT_EQ(box.Buttons, c.buttons);
    DestroyProgramForms();
  }
}

}  // namespace
