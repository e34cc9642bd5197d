#pragma once
// The dialog that changes the date, message and enabled flag of the task
// selected in the task list, and how it repeats and how many days ahead it
// reminds. Made once, shown modally on each edit.
#include "core/store/task_list.h"
#include "windows/kit/form.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;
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
  QLabel* Label3;        // "&Wiederholen:"
  QComboBox* cmbRepeat;  // nie, täglich, wöchentlich, monatlich, jährlich
  QLabel* Label4;        // "&Erinnern ab:"
  QSpinBox* seAhead;
  QLabel* Label5;  // "Tage vorher"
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
  // What the dialog showed: a rule is set only where the user changed it,
  // so that one the program cannot read stays as it is.
  int FShownRepeat = 0, FShownAhead = 0;
};

extern TfmEditTask* fmEditTask;
