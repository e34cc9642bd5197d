#pragma once
// Builds the program's three windows the way the program does, against an
// INI file beside the test executable, with a fixed clock, German dates,
// counted beeps and every message box answered through the recorder.
#include "core/dates/clock.h"
#include "core/dates/date_time.h"
#include "core/os/process/command_line.h"
#include "core/session/program_start.h"
#include "core/session/task_session.h"
#include "core/session/user_timer.h"
#include "support/date_printers.h"
#include "support/message_box_recorder.h"
#include "support/temp_dir.h"
#include "windows/editing/edit_task_dialog.h"
#include "windows/forms/main_window.h"
#include "windows/forms/program.h"
#include "windows/forms/reminder_window.h"
#include "windows/forms/windows_session.h"
#include "windows/kit/application.h"
#include "windows/kit/list_box.h"
#include "windows/kit/list_view.h"
#include "windows/kit/qt_text.h"
#include "windows/kit/speed_button.h"
#include "windows/kit/static_text.h"

#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class ProgramFixture : public ::testing::Test {
 protected:
  inline static const TDateTime kNow{MakeDate(2026, 12, 16), MakeTime(10, 0)};

  void SetUp() override;
  void TearDown() override;

  // Writes the INI file the program will find; an empty text means no file.
  void GivenFile(const std::string& bytes);
  // Starts as the program's entry does (the lock, the one read, the check
  // at login that ends unseen); where a window is needed, creates the
  // windows and runs the start-up sequence, as the first timer tick would.
  void Start(const char* firstArgument = nullptr);
  // The same for a whole command line.
  void StartWith(int argc, char** argv);
  // The windows made on a normal start's session, without its first tick.
  void CreateForms();
  // The start and its windows gone, and with them the file's lock.
  void Stop();
  // The program ended: unseen after the check at login, or by its main window's close.
  bool Ended() const { return FStart.ExitStatus.has_value() || Application.Terminated(); }
  std::string FileNow() const { return ReadFile(FIni); }
  // The file, a recovery file a failed save left, and the notices of the file layer gone.
  void RemoveFiles();
  QStringList ReminderLines() const;
  // Opens the edit dialog for `row` as the user does; `inDialog` runs once it
  // is up, as the user would act. Whether it came up.
  bool EditRow(int row, const std::function<void()>& inDialog);
  std::vector<bool> Ticks() const;

  std::string FProgramName;
  TProgramStart FStart;
  std::string FIni;
  MessageBoxRecorder FBoxes;
  int FBeeps = 0;
  std::vector<UserTimer> FArmed;  // the service manager's timers the program armed, none of them for real
};

// A [Tasks] section with the given rows (date, message, enabled).
std::string TasksFile(const std::vector<std::tuple<std::string, std::string, bool>>& rows,
                      const std::string& settings = "");
