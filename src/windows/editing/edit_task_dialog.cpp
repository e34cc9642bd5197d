#include "edit_task_dialog.h"

#include "core/dates/date_text.h"
#include "core/session/task_session.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/events.h"
#include "windows/kit/qt_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

TfmEditTask* fmEditTask = nullptr;

TfmEditTask::TfmEditTask(TaskSession& session, std::function<TaskId()> selectedTask)
    : TForm(372, 81, TBorderStyle::bsDialog),
      Label1(new QLabel(QStringLiteral("Datum"), this)),
      Label2(new QLabel(QStringLiteral("Meldung"), this)),
      dtpEditTimer(new TDateTimePicker(this)),
      edEditTimer(new QLineEdit(this)),
      cbTimActive(new QCheckBox(QStringLiteral("Task &aktiviert"), this)),
      btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      FSession(session),
      FSelectedTask(std::move(selectedTask)) {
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
  const Task* task = FSession.FindTask(FSelectedTask());
  if (!task) return;
  dtpEditTimer->SetDate(StrToDate(task->DateText));
  edEditTimer->setText(FromUtf8(task->Message));
  cbTimActive->setChecked(true);  // opening a task for editing offers it enabled
  edEditTimer->setFocus();
}

void TfmEditTask::btnOKClick() {
  if (const TaskId task = FSelectedTask()) {
    const std::string message = ToUtf8(edEditTimer->text());
    FSession.EditTask(task, {dtpEditTimer->Date(), message, cbTimActive->isChecked()});
  }
  SetModalResult(TModalResult::mrOk);
}

void TfmEditTask::btnCancelClick() { SetModalResult(TModalResult::mrCancel); }
