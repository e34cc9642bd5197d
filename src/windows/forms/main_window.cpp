#include "main_window.h"

#include "core/dates/clock.h"
#include "core/dates/date_text.h"
#include "core/session/due_wait.h"
#include "core/session/notice_text.h"
#include "core/session/program_start.h"
#include "core/session/task_session.h"
#include "reminder_window.h"
#include "windows/editing/edit_task_dialog.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/error_handler.h"
#include "windows/kit/events.h"
#include "windows/kit/list_box.h"
#include "windows/kit/list_view.h"
#include "windows/kit/message_dialog.h"
#include "windows/kit/qt_text.h"
#include "windows/kit/speed_button.h"
#include "windows/kit/static_text.h"
#include "windows/kit/time_edit.h"
#include "windows_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

TForm1* Form1 = nullptr;

namespace {
const QString kDamagedFileMessage =
    QStringLiteral("Die INI-Datei ist beschädigt! Möglicherweise wurden einige Task-Einträge gelöscht.");

QTimer* RunningTimer(int interval, QObject* parent) {
  auto* timer = new QTimer(parent);
  timer->setInterval(interval);
  timer->start();
  return timer;
}
}  // namespace

TForm1::TForm1()
    : TForm(492, 215, TBorderStyle::bsSingle),
      Label1(new QLabel(QStringLiteral("Datum"), this)),
      Label2(new QLabel(QStringLiteral("Meldung"), this)),
      TimeText(new TStaticText(QStringLiteral("Datum..."), this)),
      DTPicker(new TDateTimePicker(this)),
      edNewTime(new TTimeEdit(this)),
      edNewTask(new QLineEdit(this)),
      btnAddTask(new TSpeedButton(QStringLiteral("Task &hinzufügen"), this)),
      LView(new TListView(this)),
      btnClose(new TSpeedButton(QStringLiteral("&Beenden"), this)),
      btnDelTask(new TSpeedButton(QStringLiteral("Task &löschen"), this)),
      btnEditTask(new TSpeedButton(QStringLiteral("&Task bearbeiten"), this)),
      AutoDeact(new QCheckBox(QStringLiteral("Abgelaufene T. deaktivieren"), this)),
      StartUp(RunningTimer(1, this)),
      Timer1(RunningTimer(1000, this)),
      FDueTimerWatch(DueTimer.Fd(),
                     [this] {
                       if (DueTimer.Take()) Guarded([this] { DueTimerTimer(); });
                     }),
      FTaskRows(*Session),
      FCommands(
          *Session, DTPicker, edNewTime, edNewTask, LView, btnDelTask, btnEditTask, [this] { return SelectedTask(); },
          [this] { CaptionUpdate(); }) {
  SetCaption(QStringLiteral("Nudgel 2"));
  SetKeyPreview(true);
  Place(Label1, 6, 6, 31, 13);
  Place(Label2, 96, 6, 41, 13);
  Label1->setBuddy(DTPicker);  // a screen reader names a control by its label
  // The time field takes from the message field as much as the locale's
  // widest time needs. It has no label: the clock may need all the room
  // above it; its placeholder says what it holds.
  const int timeWidth = edNewTime->WidthFor(57), timeLeft = 369 - timeWidth;
  edNewTime->setPlaceholderText(QStringLiteral("Uhrzeit"));
  edNewTime->setAccessibleName(QStringLiteral("Uhrzeit"));
  Label2->setBuddy(edNewTask);
  Place(TimeText, 389, 3, 95, 13);
  TimeText->GrowLeftTo(Label2->x() + Label2->width() + 4);  // a long date and time takes the free space to its left
  Place(DTPicker, 6, 21, 82, 21);
  Place(edNewTask, 95, 21, timeLeft - 4 - 95, 21);
  Place(edNewTime, timeLeft, 21, timeWidth, 21);
  Place(btnAddTask, 373, 19, 111, 25);
  Place(LView, 6, 49, 480, 133);
  LView->AddColumn(QStringLiteral("Datum"), 80);
  LView->AddColumn(QStringLiteral("Meldung"), 378);
  LView->AddColumn(QStringLiteral("Später"), 0);
  SizeColumns();
  LView->setAccessibleName(QStringLiteral("Tasks"));
  FTaskRows.SetView(LView);
  Place(btnClose, 4, 188, 100, 23);
  Place(btnDelTask, 110, 188, 100, 23);
  Place(btnEditTask, 216, 188, 100, 23);
  Place(AutoDeact, 332, 192, 157, 17);
  // The time field comes before the date picker, so that the picker and
  // the message field stay neighbours (Shift+Tab from the message is the date).
  setTabOrder(edNewTask, LView);
  setTabOrder(LView, AutoDeact);
  setTabOrder(AutoDeact, edNewTime);
  setTabOrder(edNewTime, DTPicker);
  edNewTask->setMaxLength(std::numeric_limits<int>::max());  // Qt's default would cut a message at 32767
  edNewTask->setFocus();

  Bind(StartUp, &QTimer::timeout, this, &TForm1::StartUpTimerTimer);
  Bind(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Bind(btnClose, &TSpeedButton::clicked, this, &TForm1::btnCloseClick);
  Bind(btnAddTask, &TSpeedButton::clicked, this, &TForm1::btnAddTaskClick);
  Bind(btnDelTask, &TSpeedButton::clicked, this, &TForm1::btnDelTaskClick);
  Bind(btnEditTask, &TSpeedButton::clicked, this, &TForm1::EditSelectedTask);
  Bind(AutoDeact, &QCheckBox::toggled, this, &TForm1::AutoDeactClick);
  LView->OnChange = [this] { LViewChange(); };
  LView->OnDblClick = [this] { EditSelectedTask(); };
  Session->Listen(*this);
  SettingsChanged();
}

void TForm1::SizeColumns() {
  // The widest date with a time of day and the marks of its rules, in the
  // list's font, beside the check box; the put-off as wide as its widest
  // text. The message gets the rest.
  const QFontMetrics metrics(LView->font());
  const int margins = 4 * (LView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LView) + 1);
  const int check = LView->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, LView) + margins;
  // Qt's item views elide a text a few pixels before its advance ends (the
  // marks come from a fallback font): a character's width keeps it whole.
  const int slack = metrics.averageCharWidth();
  const TDate day = MakeDate(2026, 12, 28);
  const QString marks = QStringLiteral(" ") + QChar(TaskRows::kRepeatMark) + QChar(TaskRows::kAheadMark);
  int date = 100, putOff = 0;
  for (const TTime time : {MakeTime(10, 58), MakeTime(22, 58)}) {
    date = std::max(date, check + slack + metrics.horizontalAdvance(FromUtf8(DateAndTimeToStr({day, time})) + marks));
    const std::string until = "bis " + DayMonthToStr(day) + ' ' + TimeOfDayToStr(time);
    putOff = std::max(putOff, margins + metrics.horizontalAdvance(FromUtf8(until)));
  }
  putOff = std::max(putOff, margins + LView->header()->fontMetrics().horizontalAdvance(QStringLiteral("Später")));
  LView->header()->resizeSection(0, date);
  LView->header()->resizeSection(1, 458 - date - putOff);
  LView->header()->resizeSection(2, putOff);
}

// The list view outlives the adapter, a field: it must not ask it for rows then.
TForm1::~TForm1() {
  Session->StopListening(*this);
  FTaskRows.SetView(nullptr);
}

void TForm1::SettingsChanged() { AutoDeact->setChecked(Session->Settings().AutoDeactivateTasks); }

TaskId TForm1::SelectedTask() const { return FTaskRows.IdAt(LView->Selected()); }

void TForm1::FormCreate() {
  btnDelTask->setEnabled(false);  // no row can be selected yet
}

void TForm1::StartUpTimerTimer() {
  StartUp->stop();
  FPickerDay = Date();
  DTPicker->SetDate(FPickerDay);
  TimeText->SetCaption(FromUtf8(DateTimeToStr(Now())));
  LView->RowsChanged();  // the tasks the start loaded are in the list now
  // What the start met in the file's place and dealt with: a journal kept
  // aside, changes of an earlier session taken in.
  for (const TNotice& notice : TakeNotices())
    MessageDlg(FromUtf8(NoticeText(notice)), TMsgDlgType::mtInformation, mbOK);
  WaitForNextDueMoment();
  for (;;) switch (Session->NextStep()) {
      case TStartUpStep::ReportDamage:
        MessageDlg(kDamagedFileMessage, TMsgDlgType::mtError, mbOK);
        Session->Repair(CurrentMoment());
        continue;
      case TStartUpStep::ReportError:
        // Never stay running unseen: the error, then the main window with
        // whatever could be loaded.
        HandleException(*Session->TakeError());
        Show();
        if (Session->HasRead()) CaptionUpdate();
        return;
      case TStartUpStep::ShowReminders:
        Form2->AddReminders(Session->TakeReminders(), Session->CheckOnly());
        CaptionUpdate();
        return;
      case TStartUpStep::ShowMainWindow:
        Show();
        CaptionUpdate();
        return;
      case TStartUpStep::SaveAndEnd: try { Close();
        } catch (const EIniFileError& error) {
          Session->SetError(error);
          continue;
        }
        return;
    }
}

void TForm1::Timer1Timer() {
  TimeText->SetCaption(FromUtf8(DateTimeToStr(Now())));
  // At the day change a date the user left as it was follows the clock.
  if (const TDate today = Date(); FPickerDay.ok() && today != FPickerDay) {
    if (DTPicker->Date() == FPickerDay) DTPicker->SetDate(today);
    FPickerDay = today;
  }
}

void TForm1::CheckHandedOver() {
  if (QApplication::activeModalWidget()) {  // a box or the edit dialog: its answer first
    QTimer::singleShot(1000, this, [this] { Guarded([this] { CheckHandedOver(); }); });
    return;
  }
  Timer1Timer();  // the clock and the picker at the new day
  const std::vector<Reminder> reminders = Session->CheckAgain(CurrentMoment());
  CaptionUpdate();
  Form2->AddReminders(reminders, true);
  WaitForNextDueMoment();
}

void TForm1::DueTimerTimer() {
  if (QApplication::activeModalWidget()) {  // a box or the edit dialog: its answer first
    DueTimer.Set(std::chrono::seconds(1));
    return;
  }
  const std::vector<Reminder> reminders = Session->CheckAgain(CurrentMoment());
  if (!reminders.empty()) Form2->AddReminders(reminders, true);
  LView->viewport()->update();  // a put-off that ended shows no longer
  WaitForNextDueMoment();
}

void TForm1::WaitForNextDueMoment() { DueTimer.Set(WaitForDueMoment(Session->NextDueMoment(), CurrentMoment())); }

void TForm1::btnCloseClick() { Close(); }

void TForm1::btnAddTaskClick() { FCommands.Add(); }

void TForm1::btnDelTaskClick() { FCommands.DeleteSelected(); }

void TForm1::LViewChange() { FCommands.SelectionChanged(); }

void TForm1::EditSelectedTask() {
  if (!SelectedTask()) return;
  fmEditTask->ShowModal();
  WaitForNextDueMoment();  // a put-off that OK ended reminds as soon as its task is due
}

void TForm1::AutoDeactClick() { Session->SetSetting(&TaskSettings::AutoDeactivateTasks, AutoDeact->isChecked()); }

void TForm1::CaptionUpdate() { SetCaption(QStringLiteral("Nudgel 2 - [%1 Task(s)]").arg(LView->Count())); }

void TForm1::FormCloseQuery(bool& CanClose) { CanClose = FCommands.CloseGuard(); }

void TForm1::FormClose() {
  // What the save met and dealt with (a journal set aside, say) is said
  // whether it wrote or not: the program may end right after it.
  struct Said {
    ~Said() { PrintNotices(); }
  } said;
  Session->Save();
}

bool TForm1::SessionEndQuery() {
  bool canClose = true;
  FormCloseQuery(canClose);
  return canClose;
}

bool TForm1::SaveAtSessionEnd() {
  bool saved = false;
  try {
    FormClose();
    saved = true;
  } catch (const std::exception& error) {
    const std::string kept = Session->KeptChangesText();
    std::fprintf(stderr, "nudgel: Die Tasks wurden beim Beenden nicht gespeichert: %s%s%s\n", error.what(),
                 kept.empty() ? "" : ". ", kept.c_str());
  }
  return saved;
}

void TForm1::FormKeyPress(QChar& Key) {
  if (Key == QChar(13)) FCommands.Add();
}
