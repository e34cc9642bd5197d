#include "reminder_window.h"

#include "core/dates/clock.h"
#include "core/session/task_session.h"
#include "windows/desktop/app_events.h"
#include "windows/desktop/attention.h"
#include "windows/desktop/beep.h"
#include "windows/desktop/desktop_notification.h"
#include "windows/desktop/key_guard.h"
#include "windows/kit/application.h"
#include "windows/kit/events.h"
#include "windows/kit/fonts.h"
#include "windows/kit/list_box.h"
#include "windows/kit/popup_menu.h"
#include "windows/kit/qt_text.h"
#include "windows/kit/speed_button.h"
#include "windows/kit/window_placement.h"
#include "windows_session.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : TForm(490, 200, TBorderStyle::bsSingle, TFormStyle::fsStayOnTop),
      MsgLB(new TListBox(this, 13)),
      btnClose(new TSpeedButton(QStringLiteral("&Beenden"), this)),
      btnTaskEdit(new TSpeedButton(QStringLiteral("&Task bearbeiten..."), this)),
      AutoDeact(new QCheckBox(QStringLiteral("Abgelaufene Tasks autom. deaktivieren"), this)),
      AppEvents(new TAppEvents(this)),
      KeyGuard(new TKeyGuard(this)),
      lbKeyGuard(new QLabel(QStringLiteral("Zum Antworten bitte in das Fenster klicken"), this)),
      Notification(new TDesktopNotification(this)),
      btnRemindLater(new TSpeedButton(QStringLiteral("&Später erinnern"), this)),
      pmRemindLater(new TPopupMenu(this)),
      miIn10Minutes(pmRemindLater->AddItem(QStringLiteral("In &10 Minuten"))),
      miIn1Hour(pmRemindLater->AddItem(QStringLiteral("In 1 &Stunde"))),
      miTomorrow(pmRemindLater->AddItem(QStringLiteral("&Morgen"))) {
  SetCaption(QStringLiteral("Aktuelle Termine - Nudgel"));
  SetKeyPreview(true);
  Place(MsgLB, 4, 6, 481, 131);
  MsgLB->setFont(ProgramFont(true));
  MsgLB->setAccessibleName(QStringLiteral("Aktuelle Termine"));
  Place(btnClose, 4, 144, 100, 23);
  Place(btnTaskEdit, 110, 144, 100, 23);
  Place(AutoDeact, 278, 147, 207, 17);
  Place(btnRemindLater, 4, 173, 160, 23);
  MsgLB->setSelectionMode(QAbstractItemView::ExtendedSelection);  // the put-off takes the selected lines
  Place(lbKeyGuard, 170, 176, 315, 17);  // right of the put-off's button, which says which lines it takes
  lbKeyGuard->hide();
  setTabOrder(MsgLB, AutoDeact);
  MsgLB->setFocus();

  Bind(btnClose, &TSpeedButton::clicked, this, &TForm2::btnCloseClick);
  Bind(btnTaskEdit, &TSpeedButton::clicked, this, &TForm2::btnTaskEditClick);
  Bind(AutoDeact, &QCheckBox::toggled, this, &TForm2::AutoDeactClick);
  Bind(btnRemindLater, &TSpeedButton::clicked, this, &TForm2::btnRemindLaterClick);
  Bind(miIn10Minutes, &QAction::triggered, this, &TForm2::miIn10MinutesClick);
  Bind(miIn1Hour, &QAction::triggered, this, &TForm2::miIn1HourClick);
  Bind(miTomorrow, &QAction::triggered, this, &TForm2::miTomorrowClick);
  MsgLB->OnDblClick = [this] { MsgLBDblClick(); };
  Bind(MsgLB, &QListWidget::itemSelectionChanged, this, &TForm2::MsgLBSelectionChange);
  AppEvents->OnDeactivate = [this] { Guarded([this] { AppEventsDeactivate(); }); };
  KeyGuard->OnChange = [this](bool armed) { KeyGuardChange(armed); };
  Notification->OnClick = [this](const QString& token) { Guarded([&] { NotificationClick(token); }); };
  Session->Listen(*this);
  SettingsChanged();
}

// The base's destructor still closes the window, whose hiding the guard and
// the application's events report: by then this form is gone.
TForm2::~TForm2() {
  KeyGuard->OnChange = nullptr;
  AppEvents->OnDeactivate = nullptr;
  Notification->OnClick = nullptr;
  Session->StopListening(*this);
}

void TForm2::SettingsChanged() { AutoDeact->setChecked(Session->Settings().AutoDeactivateTasks); }

// At the start the main window is not shown yet; a reminder that comes
// later leaves it shown, so that the typing in it goes on.
void TForm2::FormShow() { MessageBeep(MB_ICONASTERISK); }

bool TForm2::MainWindowInUse() { return Application.MainForm()->isVisible(); }

// Ends the program as the main window's Beenden does: by its close; while
// the main window is in use, it closes this window only.
void TForm2::btnCloseClick() {
  if (MainWindowInUse())
    Hide();
  else
    Application.MainForm()->Close();
}

void TForm2::btnTaskEditClick() {
  Hide();
  Application.MainForm()->Show();
}

void TForm2::MsgLBDblClick() { btnTaskEditClick(); }

void TForm2::AutoDeactClick() { Session->SetSetting(&TaskSettings::AutoDeactivateTasks, AutoDeact->isChecked()); }

void TForm2::btnRemindLaterClick() { pmRemindLater->PopupBelow(btnRemindLater, btnRemindLater->ClickedByPointer()); }

// The button says which lines the put-off takes.
void TForm2::MsgLBSelectionChange() {
  const std::size_t selected = SelectedLines().size();
  if (selected > 0)
    btnRemindLater->setText(QStringLiteral("Ausgewählte &später erinnern"));
  else if (MsgLB->count() > 1)
    btnRemindLater->setText(QStringLiteral("Alle &später erinnern"));
  else
    btnRemindLater->setText(QStringLiteral("&Später erinnern"));
}

std::vector<std::size_t> TForm2::SelectedLines() const {
  std::vector<std::size_t> lines;
  for (int i = 0; i < MsgLB->count(); ++i)
    if (MsgLB->item(i)->isSelected()) lines.push_back(std::size_t(i));
  // Every line selected is the same as none.
  if (lines.size() == std::size_t(MsgLB->count())) lines.clear();
  return lines;
}

void TForm2::miIn10MinutesClick() { RemindLater(TPutOff::In10Minutes); }

void TForm2::miIn1HourClick() { RemindLater(TPutOff::In1Hour); }

void TForm2::miTomorrowClick() { RemindLater(TPutOff::Tomorrow); }

void TForm2::RemindLater(TPutOff choice) {
  const std::vector<std::size_t> lines = SelectedLines();
  Session->PutOffListed(choice, CurrentMoment(), lines);
  if (lines.empty()) {
    MsgLB->clear();
  } else {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) delete MsgLB->takeItem(int(*line));
    MsgLBSelectionChange();
  }
  if (MsgLB->count() == 0 && Session->CheckOnly() && !MainWindowInUse()) {
    try {
      btnCloseClick();  // the closing saves
    } catch (...) {
      // The save failed: the tasks stay at hand, as after any failed close, and the box says why.
      btnTaskEditClick();
      throw;
    }
    return;
  }
  if (MsgLB->count() == 0) {
    if (MainWindowInUse())
      Hide();
    else
      btnTaskEditClick();
  }
  // In the file at once, so that a crash loses no put-off, and armed for
  // the moment it ends.
  Session->Save();
}

void TForm2::AddReminders(const std::vector<Reminder>& reminders, bool fromCheck) {
  if (reminders.empty()) return;
  for (const Reminder& reminder : reminders) MsgLB->addItem(FromUtf8(reminder.Line));
  MsgLBSelectionChange();
  // A check's reminder comes without the user asking: it leaves the keyboard
  // where it is, as a program in the background always does.
  SetShowWithoutActivating(fromCheck);
  if (isVisible()) {
    MessageBeep(MB_ICONASTERISK);  // shown already: the new lines still sound
  } else {
    // Where the desktop gives it the keyboard all the same, the keys typed
    // for the other program meanwhile must not answer it.
    if (fromCheck) KeyGuard->Arm();
    // The user works in the main window: the reminder leaves it uncovered.
    if (MainWindowInUse()) MoveClearOf(this, Application.MainForm());
    Show();
  }
  // Only for a reminder the user did not ask for: one they started sees its window come.
  if (fromCheck && isVisible() && !WindowCanStayOnTop()) {
    QStringList all;
    for (int i = 0; i < MsgLB->count(); ++i) all << MsgLB->item(i)->text();
    Notification->Show(Caption(), all);
  }
}

// The program in the background requests the focus: the window stays on
// top and asks for the user's attention, every time; the keyboard stays with
// the program the user went to, and the list has the focus when the user
// comes back. Nothing raises it: the window is on top already, and xfwm4
// answered a raise() by giving the window the keyboard back.
void TForm2::AppEventsDeactivate() {
  if (!isVisible()) return;
  if (!focusWidget()) MsgLB->setFocus();
  RequestAttention(this);
}

void TForm2::FormClose() { Application.MainForm()->Show(); }

// The window is answered: its notification goes with it, and its lines:
// a later reminder lists only what came due since.
void TForm2::FormHide() {
  Notification->Close();
  MsgLB->clear();
  if (Session) Session->ListedAnswered();
}

// The user chose the notification: the window comes forward and takes the
// keys, as after a click into it.
void TForm2::NotificationClick(const QString& token) {
  if (!isVisible()) return;
  KeyGuard->Disarm();
  ShowAnew(token);
}

void TForm2::KeyGuardChange(bool armed) { lbKeyGuard->setVisible(armed); }

void TForm2::FormKeyPress(QChar& Key) {
  if (Key != QChar(27)) return;
  if (MainWindowInUse())
    Hide();
  else if (Session->CheckOnly())
    btnCloseClick();
  else
    btnTaskEditClick();
}
