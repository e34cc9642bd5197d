#pragma once
// The dialog that changes the date, message and enabled flag of the task
// selected in the task list. Made once, shown modally on each edit.
#include "core/store/task_list.h"
#include "windows/kit/form.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateTimePicker;
class TaskSession;

class TfmEditTask : public TForm {
 public:
  // `selectedTask`: the task of the list's selected row, or 0.
  TfmEditTask(TaskSession& session, std::function<TaskId()> selectedTask);

  QLabel* Label1;
  QLabel* Label2;
  TDateTimePicker* dtpEditTimer;
  QLineEdit* edEditTimer;
  QCheckBox* cbTimActive;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  void btnOKClick();
  void btnCancelClick();

 protected:
  // Fills the controls from the selected task; a date text that is not a
  // date raises EConvertError before the dialog appears.
  void FormShow() override;

 private:
  TaskSession& FSession;
  std::function<TaskId()> FSelectedTask;
};

extern TfmEditTask* fmEditTask;
