#pragma once
// The main window: the task list, the controls to add, delete and edit
// tasks, the clock, the start-up sequence and the closing of the program.
#include "core/dates/date_time.h"
#include "core/os/process/wall_alarm.h"
#include "core/session/task_session_listener.h"
#include "task_rows.h"
#include "windows/editing/task_list_commands.h"
#include "windows/kit/form.h"
#include "windows/kit/read_watch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class TDateTimePicker;
class TListView;
class TSpeedButton;
class TStaticText;

class TForm1 : public TForm, private TaskSessionListener {
 public:
  TForm1();
  ~TForm1() override;

  QLabel* Label1;
  QLabel* Label2;
  TStaticText* TimeText;
  TDateTimePicker* DTPicker;
  QLineEdit* edNewTask;
  TSpeedButton* btnAddTask;
  TListView* LView;
  TSpeedButton* btnClose;
  TSpeedButton* btnDelTask;
  TSpeedButton* btnEditTask;
  QCheckBox* AutoDeact;
  QTimer* StartUp;
  QTimer* Timer1;
  TWallAlarm DueTimer;  // the next due moment, on the wall clock

  void FormCreate() override;
  void StartUpTimerTimer();
  void Timer1Timer();
  void DueTimerTimer();
  void btnCloseClick();
  void btnAddTaskClick();
  void btnDelTaskClick();
  void LViewChange();
  void EditSelectedTask();
  void AutoDeactClick();

  // "Nudgel 2 - [n Task(s)]"
  void CaptionUpdate();
  // The task of the list's selected row, or 0.
  TaskId SelectedTask() const;
  // A check at login met this program on its file (the day changed while
  // it ran): the due rule on the tasks as they are now, and the reminder
  // window for what came due and was not reminded of yet. Waits for an open
  // dialog.
  void CheckHandedOver();

  // The session ends (a signal, the session manager's quit request): the
  // close guard, for the one case that may still ask the user.
  bool SessionEndQuery();
  // Saves as the closing path does. No one may be there to read a box, so
  // a failed save is one line on stderr; the result says whether it worked.
  bool SaveAtSessionEnd();

 protected:
  void FormCloseQuery(bool& CanClose) override;
  void FormClose() override;
  void FormKeyPress(QChar& Key) override;

 private:
  // The box shows the setting as the session holds it.
  void SettingsChanged() override;
  // The due timer waits for the next due moment or the day change
  // (due_wait.h), and rings at once where the clock is set meanwhile.
  void WaitForNextDueMoment();

  TReadWatch FDueTimerWatch;
  TDate FPickerDay;    // the day the date picker was last set to; the user has not moved it while it shows it
  TaskRows FTaskRows;  // the list view's adapter over the session's tasks
  TaskListCommands FCommands;
};

extern TForm1* Form1;
