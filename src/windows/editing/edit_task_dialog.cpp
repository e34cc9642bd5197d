#include "edit_task_dialog.h"

#include "core/dates/clock.h"
#include "core/dates/date_text.h"
#include "core/session/ahead.h"
#include "core/session/task_session.h"
#include "put_off_text.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/events.h"
#include "windows/kit/qt_text.h"
#include "windows/kit/time_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

TfmEditTask* fmEditTask = nullptr;

TfmEditTask::TfmEditTask(TaskSession& session, std::function<TaskId()> selectedTask)
    : TForm(372, 109, TBorderStyle::bsDialog),
      Label1(new QLabel(QStringLiteral("Datum"), this)),
      Label2(new QLabel(QStringLiteral("Meldung"), this)),
      dtpEditTimer(new TDateTimePicker(this)),
      lblTime(new QLabel(QStringLiteral("Uhrzeit"), this)),
      edEditTime(new TTimeEdit(this)),
      edEditTimer(new QLineEdit(this)),
      Label3(new QLabel(QStringLiteral("&Wiederholen:"), this)),
      cmbRepeat(new QComboBox(this)),
      Label4(new QLabel(QStringLiteral("&Erinnern ab:"), this)),
      seAhead(new QSpinBox(this)),
      Label5(new QLabel(QStringLiteral("Tage vorher"), this)),
      cbTimActive(new QCheckBox(QStringLiteral("Task &aktiviert"), this)),
      btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      lblPutOff(new QLabel(this)),
      FSession(session),
      FSelectedTask(std::move(selectedTask)) {
  SetCaption(QStringLiteral("Task bearbeiten"));
  Place(Label1, 6, 6, 31, 13);
  // The time field, right of the message as in the main window, takes from
  // it as much as the locale's widest time needs.
  const int timeWidth = edEditTime->WidthFor(57), timeLeft = 366 - timeWidth;
  Place(Label2, 97, 6, 41, 13);
  Place(lblTime, timeLeft + 1, 6, 41, 13);
  Label1->setBuddy(dtpEditTimer);  // a screen reader names a control by its label
  lblTime->setBuddy(edEditTime);
  Label2->setBuddy(edEditTimer);
  Place(dtpEditTimer, 6, 21, 82, 21);
  Place(edEditTimer, 96, 21, timeLeft - 4 - 96, 21);
  Place(edEditTime, timeLeft, 21, timeWidth, 21);
  edEditTimer->setMaxLength(std::numeric_limits<int>::max());  // Qt's default would cut a message at 32767
  // The rules' row: "Wiederholen: [nie]   Erinnern ab: [0] Tage vorher",
  // the choices in the order of TRepeat.
  cmbRepeat->addItems({QStringLiteral("nie"), QStringLiteral("täglich"), QStringLiteral("wöchentlich"),
                       QStringLiteral("monatlich"), QStringLiteral("jährlich")});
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
  Place(lblPutOff, 6, 110, 360, 13);
  lblPutOff->hide();
  setTabOrder(edEditTimer, dtpEditTimer);
  setTabOrder(dtpEditTimer, edEditTime);  // the time after the date it belongs to
  setTabOrder(edEditTime, cmbRepeat);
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
  const std::optional<std::size_t> row = FSession.RowOf(FSelectedTask());
  if (!row) return;
  const Task& task = FSession.Tasks()[*row];
  const TDateAndTime dated = StrToDateAndTime(task.DateText);
  dtpEditTimer->SetDate(dated.Date);
  edEditTime->SetTime(dated.Time);
  edEditTimer->setText(FromUtf8(task.Message));
  FShownRepeat = int(FSession.Repeat(task.Id));
  FShownAhead = int(FSession.DaysAhead(task.Id));
  cmbRepeat->setCurrentIndex(FShownRepeat);
  seAhead->setValue(FShownAhead);
  cbTimActive->setChecked(true);  // opening a task for editing offers it enabled
  ShowPutOff(FromUtf8(PutOffShown(FSession.Tasks().PutOffUntil(*row), CurrentMoment())));
  edEditTimer->setFocus();
}

// The dialog grows by a line for it.
void TfmEditTask::ShowPutOff(const QString& until) {
  lblPutOff->setText(QStringLiteral("Später erinnern %1; OK hebt das auf.").arg(until));
  lblPutOff->setVisible(!until.isEmpty());
  setFixedSize(width(), until.isEmpty() ? 109 : 129);
}

void TfmEditTask::btnOKClick() {
  if (!edEditTime->Valid()) {  // said, and the dialog stays open
    MessageDlg(NoTimeOfDayText(edEditTime->text()), TMsgDlgType::mtInformation, mbOK);
    edEditTime->setFocus();
    return;
  }
  if (const TaskId task = FSelectedTask()) {
    const std::string message = ToUtf8(edEditTimer->text());
    TaskSession::TaskEdit edit{{dtpEditTimer->Date(), edEditTime->Time()}, message, cbTimActive->isChecked()};
    if (cmbRepeat->currentIndex() != FShownRepeat) edit.Repeat = TRepeat(cmbRepeat->currentIndex());
    if (seAhead->value() != FShownAhead) edit.DaysAhead = unsigned(seAhead->value());
    FSession.EditTask(task, edit);
  }
  SetModalResult(TModalResult::mrOk);
}

void TfmEditTask::btnCancelClick() { SetModalResult(TModalResult::mrCancel); }
