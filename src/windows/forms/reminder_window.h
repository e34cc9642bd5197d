#pragma once
// The reminder window: the tasks that came due, above all other windows.
// From here the user ends the program, goes on to the main window, or puts
// the tasks off.
#include "core/session/put_off.h"
#include "core/session/reminder.h"
#include "core/session/task_session_listener.h"
#include "windows/kit/form.h"

#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class TSpeedButton;
class TAppEvents;
class TDesktopNotification;
class TKeyGuard;
class TListBox;
class TPopupMenu;

class TForm2 : public TForm, private TaskSessionListener {
 public:
  TForm2();
  ~TForm2() override;

  TListBox* MsgLB;
  TSpeedButton* btnClose;
  TSpeedButton* btnTaskEdit;
  QCheckBox* AutoDeact;
  TAppEvents* AppEvents;
  // A check's reminder may get the keyboard while the user types elsewhere
  // (Wayland gives it to every new window): it takes no key until the user
  // has turned to it.
  TKeyGuard* KeyGuard;
  // While the guard holds, one line says why keys do nothing.
  QLabel* lbKeyGuard;
  // Where the window cannot stay on top (Wayland, weston's X window manager),
  // the desktop's notification says what is due as well, until answered.
  TDesktopNotification* Notification;
  TSpeedButton* btnRemindLater;
  TPopupMenu* pmRemindLater;
  QAction* miIn10Minutes;
  QAction* miIn1Hour;
  QAction* miTomorrow;

  void btnCloseClick();
  void btnTaskEditClick();
  void MsgLBDblClick();
  void AutoDeactClick();
  void AppEventsDeactivate();
  void btnRemindLaterClick();
  void MsgLBSelectionChange();
  void miIn10MinutesClick();
  void miIn1HourClick();
  void miTomorrowClick();
  void NotificationClick(const QString& token);
  void KeyGuardChange(bool armed);

  // Lists the reminders the session found and shows the window when any
  // came; `fromCheck`: they come from a check (at login, handed over, or
  // the timer's), which the user did not just ask for, so the window leaves
  // the keyboard where it is, and a main window in use stays shown.
  void AddReminders(const std::vector<Reminder>& reminders, bool fromCheck);

 protected:
  void FormShow() override;
  void FormClose() override;
  void FormHide() override;
  void FormKeyPress(QChar& Key) override;

 private:
  // The box shows the setting as the session holds it.
  void SettingsChanged() override;
  // The selected lines' tasks put off, or every listed one where none is
  // selected; once none is left, the window closes as Esc closes it.
  void RemindLater(TPutOff choice);
  // The main window is shown: the user works there, and the reminder is
  // one of several windows; it closes without ending the program.
  static bool MainWindowInUse();
  // The lines the put-off acts on: the selected ones, or none for all.
  std::vector<std::size_t> SelectedLines() const;
};

extern TForm2* Form2;
