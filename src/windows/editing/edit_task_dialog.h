#pragma once
// The dialog that changes the date, message and enabled flag of the row
// selected in the task list. Made once, shown modally on each edit.
#include "windows/kit/form.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateTimePicker;
class TListView;
class TTimeEdit;

class TfmEditTask : public TForm {
 public:
  explicit TfmEditTask(TListView* taskList);

  QLabel* Label1;
  QLabel* Label2;
  TDateTimePicker* dtpEditTimer;
  QLabel* Label3;
  TTimeEdit* edEditTime;  // the task's time of day; empty: the whole day
  QLineEdit* edEditTimer;
  QCheckBox* cbTimActive;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QLabel* lblPutOff;  // shown for a task put off: until when, and that OK ends it

  // How the list shows the row's put-off ("bis 14:10"), empty for none.
  std::function<QString(int row)> PutOffOf;

  void btnOKClick();
  void btnCancelClick();

 protected:
  // Fills the controls from the selected row; a date text that is not a
  // date, with or without a time of day, raises EConvertError before the
  // dialog appears.
  void FormShow() override;

 private:
  void ShowPutOff(const QString& until);

  TListView* FTaskList;
};

extern TfmEditTask* fmEditTask;
