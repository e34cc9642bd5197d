/*
 * Edits the task selected in the list, in a modal dialog. FormShow reads that task from the
 * session into the controls and records the repeat choice and days ahead it showed. OK writes the
 * date, message and enabled flag back through TaskSession::EditTask, and adds a rule only where
 * its control differs from what was shown. The selected task is asked for again through the
 * function given at construction, so a selection of 0 writes nothing.
 */
#include "edit_task_dialog.h"

#include "core/dates/date_text.h"
#include "core/session/ahead.h"
#include "core/session/task_session.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/events.h"
#include "windows/kit/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

TfmEditTask* fmEditTask = nullptr;

// Builds every control at fixed places in a 372 by 109 dialog; the session is held by reference
// and must outlive the dialog.
TfmEditTask::TfmEditTask(TaskSession& session, std::function<TaskId()> selectedTask)
    : TForm(372, 109, TBorderStyle::bsDialog),
      Label1(new QLabel(QStringLiteral("Datum"), this)),
      Label2(new QLabel(QStringLiteral("Meldung"), this)),
      dtpEditTimer(new TDateTimePicker(this)),
      edEditTimer(new QLineEdit(this)),
      Label3(new QLabel(QStringLiteral("&Wiederholen:"), this)),
      cmbRepeat(new QComboBox(this)),
      Label4(new QLabel(QStringLiteral("&Erinnern ab:"), this)),
      seAhead(new QSpinBox(this)),
      Label5(new QLabel(QStringLiteral("Tage vorher"), this)),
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
  // The rules' row: "Wiederholen: [nie]   Erinnern ab: [0] Tage vorher",
  // the choices in the order of TRepeat.
  cmbRepeat->addItems({QStringLiteral("nie"), QStringLiteral("täglich"), QStringLiteral("wöchentlich"),
                       QStringLiteral("monatlich"), QStringLiteral("jährlich")});
  // The spin box never goes below 0, so the unsigned cast in btnOKClick cannot see a negative
  // value.
  seAhead->setRange(0, int(kMostDaysAhead));
  Label3->setBuddy(cmbRepeat);
  Label4->setBuddy(seAhead);
  Place(Label3, 6, 53, 70, 13);
  Place(cmbRepeat, 78, 49, 100, 21);
  Place(Label4, 190, 53, 66, 13);
  Place(seAhead, 258, 49, 48, 21);
  Place(Label5, 310, 53, 58, 13);
  Place(cbTimActive, 6, 84, 105, 17);
  Place(btnOK, 200, 78, 80, 25);
  Place(btnCancel, 286, 78, 80, 25);
  // Tab starts at the message, where FormShow puts the focus, then steps back to the date and on
  // through the rules to the buttons.
  setTabOrder(edEditTimer, dtpEditTimer);
  setTabOrder(dtpEditTimer, cmbRepeat);
  setTabOrder(cmbRepeat, seAhead);
  setTabOrder(seAhead, cbTimActive);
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
  // The combo box lists the choices in TRepeat's order, so the cast value is the index to select;
  // keeping it lets btnOKClick tell whether the user changed it.
  FShownRepeat = int(FSession.Repeat(task->Id));
  FShownAhead = int(FSession.DaysAhead(task->Id));
  cmbRepeat->setCurrentIndex(FShownRepeat);
  seAhead->setValue(FShownAhead);
  cbTimActive->setChecked(true);  // opening a task for editing offers it enabled
  edEditTimer->setFocus();
}

void TfmEditTask::btnOKClick() {
  // With no task selected (0) nothing is written, yet the dialog still closes with mrOk.
  if (const TaskId task = FSelectedTask()) {
    const std::string message = ToUtf8(edEditTimer->text());
    TaskSession::TaskEdit edit{dtpEditTimer->Date(), message, cbTimActive->isChecked()};
    // Example: shown weekly (index 2) and left so, edit.Repeat stays unset; changed to monthly
    // (3), it becomes TRepeat(3).
    if (cmbRepeat->currentIndex() != FShownRepeat) edit.Repeat = TRepeat(cmbRepeat->currentIndex());
    if (seAhead->value() != FShownAhead) edit.DaysAhead = unsigned(seAhead->value());
    FSession.EditTask(task, edit);
  }
  SetModalResult(TModalResult::mrOk);
}

void TfmEditTask::btnCancelClick() { SetModalResult(TModalResult::mrCancel); }
