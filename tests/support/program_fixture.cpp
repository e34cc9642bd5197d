/*
 * SetUp fixes the date settings, clock, beep and timer hooks, sets a one-argument command line and
 * takes the INI path from PrepareIniFileOfProgram; TearDown stops the program and clears those
 * hooks. Start, StartWith and CreateForms each call Stop first, so a new start replaces the
 * earlier session and its windows. The INI file, its recovery files and pending notices are
 * removed both when a test starts and when it ends.
 */
#include "support/program_fixture.h"
#include "support/date_settings_samples.h"

#include "core/dates/clock.h"
#include "core/dates/date_settings.h"
#include "core/os/files/notices.h"
#include "core/os/process/command_line.h"
#include "core/store/recovery_file.h"
#include "core/store/task_store.h"
#include "windows/desktop/beep.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

void ProgramFixture::SetUp() {
  SetCurrentDateSettings(GermanDateSettings());
  SetClockForTesting([] { return kNow; });
  SetBeepForTesting([this](unsigned type) {
    // A beep of any other type fails the test but is still counted.
    EXPECT_EQ(type, MB_ICONASTERISK);
    ++FBeeps;
  });
  SetUserTimerForTesting([this](const UserTimer& timer) { FArmed.push_back(timer); });
  FProgramName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
  char* argv[] = {FProgramName.data()};
  SetCommandLine(1, argv);
  FIni = PrepareIniFileOfProgram();
  // Runs only once the path is known, so files an earlier test or run left behind cannot leak into
  // this one.
  RemoveFiles();
}

void ProgramFixture::TearDown() {
  Stop();
  RemoveFiles();
  SetClockForTesting({});
  SetBeepForTesting({});
  SetUserTimerForTesting({});
}

void ProgramFixture::RemoveFiles() {
  RemoveFile(FIni);
  // What a failed save kept, and what the file layer had to say, belong to one test.
  for (const std::string& place : RecoveryFilePaths(FIni)) RemoveFile(place);
  TakeNotices();
}

void ProgramFixture::GivenFile(const std::string& bytes) { WriteFile(FIni, bytes); }

void ProgramFixture::Start(const char* firstArgument) {
  // Both strings outlive the StartWith call; without an argument argc is 1, and argv ends with a
  // null pointer as main's argv does.
  std::string arg0 = FProgramName, arg1 = firstArgument ? firstArgument : "";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  StartWith(firstArgument ? 2 : 1, argv);
}

void ProgramFixture::StartWith(int argc, char** argv) {
  Stop();
  FStart = StartProgram(argc, argv);
  // When StartProgram already decided to exit there is no session to build windows on, so neither
  // forms nor the start-up timer run.
  if (FStart.ExitStatus) return;
  CreateProgramForms(*FStart.Session);
  Form1->StartUpTimerTimer();
}

void ProgramFixture::CreateForms() {
  Stop();
  char* argv[] = {FProgramName.data(), nullptr};
  FStart = StartProgram(1, argv);
  // On failure this ASSERT only leaves CreateForms, so the calling test goes on without forms.
  ASSERT_TRUE(FStart.Session);
  CreateProgramForms(*FStart.Session);
}

void ProgramFixture::Stop() {
  DestroyProgramForms();
  FStart = {};
}

bool ProgramFixture::EditRow(int row, const std::function<void()>& inDialog) {
  Form1->LView->SetSelected(row);
  bool shown = false;
  // Dies with this call, so it cannot fire into a later test when no dialog opened.
  QTimer user;
  user.setSingleShot(true);
  QObject::connect(&user, &QTimer::timeout, [&] {
    shown = fmEditTask->isVisible();
    inDialog();
  });
  // A zero-delay timer fires from the next event loop that runs, which is the dialog's own loop if
  // the click opens it modally. So inDialog acts while the dialog is up, and shown records whether
  // it was visible then.
  user.start(0);
  Form1->btnEditTask->click();
  // However inDialog ended, the dialog must be closed again once click returns.
  EXPECT_FALSE(fmEditTask->isVisible());
  return shown;
}

QStringList ProgramFixture::ReminderLines() const {
  QStringList lines;
  for (int i = 0; i < Form2->MsgLB->count(); ++i) lines << Form2->MsgLB->item(i)->text();
  return lines;
}

std::vector<bool> ProgramFixture::Ticks() const {
  std::vector<bool> ticks;
  for (int i = 0; i < Form1->LView->Count(); ++i) ticks.push_back(Form1->LView->Item(i).Checked);
  return ticks;
}

std::string TasksFile(const std::vector<std::tuple<std::string, std::string, bool>>& rows,
                      const std::string& settings) {
  // Settings come as one text without a final line end, and an empty text leaves out [Settings].
  // One row ("24.12.2026", "x", false) gives TaskCount=1, Date0=24.12.2026, Message0=x,
  // Enabled0=0.
  std::string text = settings.empty() ? "" : "[Settings]\n" + settings + "\n";
  text += "[Tasks]\nTaskCount=" + std::to_string(rows.size()) + "\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [date, message, enabled] = rows[i];
    const std::string n = std::to_string(i);
    text += "Date" + n + "=" + date + "\nMessage" + n + "=" + message + "\nEnabled" + n + "=" + (enabled ? "1" : "0") +
            "\n";
  }
  return text;
}
