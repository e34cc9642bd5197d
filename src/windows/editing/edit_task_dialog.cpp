#include "edit_task_dialog.h"

#include "core/dates/date_text.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/events.h"
#include "windows/kit/list_view.h"
#include "windows/kit/qt_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

TfmEditTask* fmEditTask = nullptr;

TfmEditTask::TfmEditTask(TListView* taskList)
    : TForm(372, 81, TBorderStyle::bsDialog),
      Label1(new QLabel(QStringLiteral("Datum"), this)),
      Label2(new QLabel(QStringLiteral("Meldung"), this)),
      dtpEditTimer(new TDateTimePicker(this)),
      edEditTimer(new QLineEdit(this)),
      cbTimActive(new QCheckBox(QStringLiteral("Task &aktiviert"), this)),
      btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      FTaskList(taskList) {
  SetCaption(QStringLiteral("Task bearbeiten"));
  Place(Label1, 6, 6, 31, 13);
  Place(Label2, 97, 6, 41, 13);
  Label1->setBuddy(dtpEditTimer);  // a screen reader names a control by its label
  Label2->setBuddy(edEditTimer);
  Place(dtpEditTimer, 6, 21, 82, 21);
  Place(edEditTimer, 96, 21, 270, 21);
  edEditTimer->setMaxLength(std::numeric_limits<int>::max());  // Qt's default would cut a message at 32767
  Place(cbTimActive, 6, 56, 105, 17);
  Place(btnOK, 200, 50, 80, 25);
  Place(btnCancel, 286, 50, 80, 25);
  setTabOrder(edEditTimer, dtpEditTimer);
  setTabOrder(dtpEditTimer, cbTimActive);
  setTabOrder(cbTimActive, btnOK);
  setTabOrder(btnOK, btnCancel);
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
  Bind(btnOK, &QPushButton::clicked, this, &TfmEditTask::btnOKClick);
  Bind(btnCancel, &QPushButton::clicked, this, &TfmEditTask::btnCancelClick);
}

void TfmEditTask::FormShow() {
  const int row = FTaskList->Selected();
  if (row < 0) return;
  const TListItem& item = FTaskList->Item(row);
  dtpEditTimer->SetDate(StrToDate(ToUtf8(item.Caption)));
  edEditTimer->setText(item.SubItem);
  cbTimActive->setChecked(true);  // opening a task for editing offers it enabled
  edEditTimer->setFocus();
}

void TfmEditTask::btnOKClick() {
  if (const int row = FTaskList->Selected(); row >= 0) {
    FTaskList->SetCaption(row, FromUtf8(DateToStr(dtpEditTimer->Date())));
    FTaskList->SetSubItem(row, edEditTimer->text());
    FTaskList->SetChecked(row, cbTimActive->isChecked());
  }
  SetModalResult(TModalResult::mrOk);
}

void TfmEditTask::btnCancelClick() { SetModalResult(TModalResult::mrCancel); }
