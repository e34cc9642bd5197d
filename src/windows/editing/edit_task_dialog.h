#pragma once
// The dialog that changes the date, message and enabled flag of the row
// selected in the task list, and how the task repeats and how many days
// ahead it reminds. Made once, shown modally on each edit.
#include "task_rules.h"
#include "windows/kit/form.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateTimePicker;
class TListView;

class TfmEditTask : public TForm {
 public:
  // `rules` gives the task's repetition and days ahead; none: the dialog
  // shows neither as set and changes neither.
  TfmEditTask(TListView* taskList, TTaskRules* rules = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  TDateTimePicker* dtpEditTimer;
  QLineEdit* edEditTimer;
  QLabel* Label3;  // "&Wiederholen:"
  QComboBox* cmbRepeat;
  QLabel* Label4;  // "&Erinnern ab:"
  QSpinBox* seAhead;
  QLabel* Label5;  // "Tage vorher"
  QCheckBox* cbTimActive;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  void btnOKClick();
  void btnCancelClick();

 protected:
  // Fills the controls from the selected row; a date text that is not a
  // date raises EConvertError before the dialog appears.
  void FormShow() override;

 private:
  TListView* FTaskList;
  TTaskRules* FRules;
  // What the dialog showed: a rule is set only where the user changed it,
  // so that one the program cannot read stays as it is.
  int FShownRepeat = 0, FShownAhead = 0;
};

extern TfmEditTask* fmEditTask;
