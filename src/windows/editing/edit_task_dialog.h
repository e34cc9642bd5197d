#pragma once
// The dialog that changes the date, message and enabled flag of the row
// selected in the task list. Made once, shown modally on each edit.
#include "windows/kit/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateTimePicker;
class TListView;

class TfmEditTask : public TForm {
 public:
  explicit TfmEditTask(TListView* taskList);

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
  // Fills the controls from the selected row; a date text that is not a
  // date raises EConvertError before the dialog appears.
  void FormShow() override;

 private:
  TListView* FTaskList;
};

extern TfmEditTask* fmEditTask;
