#include "reminder_window.h"

#include "app/core/task_session.h"
#include "platform/forms/app_events.h"
#include "platform/forms/application.h"
#include "platform/forms/attention.h"
#include "platform/forms/beep.h"
#include "platform/forms/desktop_notification.h"
#include "platform/forms/events.h"
#include "platform/forms/fonts.h"
#include "platform/forms/key_guard.h"
#include "platform/forms/list_box.h"
#include "platform/forms/qt_text.h"
#include "platform/forms/speed_button.h"
#include "windows_session.h"

#include <QCheckBox>
#include <QHash>

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : TForm(490, 171, TBorderStyle::bsSingle, TFormStyle::fsStayOnTop),
      MsgLB(new TListBox(this, 13)),
      btnClose(new TSpeedButton(QStringLiteral("&Beenden"), this)),
      btnTaskEdit(new TSpeedButton(QStringLiteral("&Task bearbeiten..."), this)),
      AutoDeact(new QCheckBox(QStringLiteral("Abgelaufene Tasks autom. deaktivieren"), this)),
      AppEvents(new TAppEvents(this)),
      KeyGuard(new TKeyGuard(this)),
      Notification(new TDesktopNotification(this)) {
  SetCaption(QStringLiteral("Aktuelle Termine - Nudgel"));
  SetKeyPreview(true);
  Place(MsgLB, 4, 6, 481, 131);
  MsgLB->setFont(ProgramFont(true));
  MsgLB->setAccessibleName(QStringLiteral("Aktuelle Termine"));
  Place(btnClose, 4, 144, 100, 23);
  Place(btnTaskEdit, 110, 144, 100, 23);
  Place(AutoDeact, 278, 147, 207, 17);
  setTabOrder(MsgLB, AutoDeact);
  MsgLB->setFocus();

  Bind(btnClose, &TSpeedButton::clicked, this, &TForm2::btnCloseClick);
  Bind(btnTaskEdit, &TSpeedButton::clicked, this, &TForm2::btnTaskEditClick);
  Bind(AutoDeact, &QCheckBox::toggled, this, &TForm2::AutoDeactClick);
  MsgLB->OnDblClick = [this] { MsgLBDblClick(); };
  AppEvents->OnDeactivate = [this] { Guarded([this] { AppEventsDeactivate(); }); };
  Notification->OnClick = [this](const QString& token) { Guarded([&] { NotificationClick(token); }); };
}

void TForm2::FormShow() {
  Application.MainForm()->Hide();
  MessageBeep(MB_ICONASTERISK);
}

// Ends the program as the main window's Beenden does: by its close.
void TForm2::btnCloseClick() { Application.MainForm()->Close(); }

void TForm2::btnTaskEditClick() {
  Hide();
  Application.MainForm()->Show();
}

void TForm2::MsgLBDblClick() { btnTaskEditClick(); }

void TForm2::AutoDeactClick() { Session->SetAutoDeactivate(AutoDeact->isChecked()); }

void TForm2::AddReminders(const std::vector<std::string>& lines, bool fromCheck) {
  QHash<QString, int> listed;
  for (int i = 0; i < MsgLB->count(); ++i) ++listed[MsgLB->item(i)->text()];
  bool added = false;
  for (const std::string& text : lines) {
    const QString line = FromUtf8(text);
    if (int& shown = listed[line]; shown > 0) {
      --shown;
      continue;
    }
    MsgLB->addItem(line);
    added = true;
  }
  if (!added) return;
  // A check's reminder comes without the user asking: it leaves the keyboard
  // where it is, as a program in the background always does.
  SetShowWithoutActivating(fromCheck);
  if (isVisible()) {
    MessageBeep(MB_ICONASTERISK);  // shown already: the new lines still sound
  } else {
    // Where the desktop gives it the keyboard all the same, the keys typed
    // for the other program meanwhile must not answer it.
    if (fromCheck) KeyGuard->Arm();
    Show();
  }
  if (isVisible() && !WindowCanStayOnTop()) {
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

// The window is answered: its notification goes with it.
void TForm2::FormHide() { Notification->Close(); }

// The user chose the notification: the window comes forward and takes the
// keys, as after a click into it.
void TForm2::NotificationClick(const QString& token) {
  if (!isVisible()) return;
  KeyGuard->Disarm();
  BringWindowForward(this, token);
}

void TForm2::FormKeyPress(QChar& Key) {
  if (Key != QChar(27)) return;
  if (Session->CheckOnly())
    btnCloseClick();
  else
    btnTaskEditClick();
}
