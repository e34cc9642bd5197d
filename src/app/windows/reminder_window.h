#pragma once
// The reminder window: the tasks found due at start-up, above all other
// windows. From here the user ends the program or goes on to the main window.
#include "platform/forms/form.h"

#include <string>
#include <vector>

class QCheckBox;
class TSpeedButton;
class TAppEvents;
class TDesktopNotification;
class TKeyGuard;
class TListBox;

class TForm2 : public TForm {
 public:
  TForm2();

  TListBox* MsgLB;
  TSpeedButton* btnClose;
  TSpeedButton* btnTaskEdit;
  QCheckBox* AutoDeact;
  TAppEvents* AppEvents;
  // A check's reminder may get the keyboard while the user types elsewhere
  // (Wayland gives it to every new window): it takes no key until the user
  // has turned to it.
  TKeyGuard* KeyGuard;
  // Where the window cannot stay on top (Wayland, weston's X window manager),
  // the desktop's notification says what is due as well, until answered.
  TDesktopNotification* Notification;

  void btnCloseClick();
  void btnTaskEditClick();
  void MsgLBDblClick();
  void AutoDeactClick();
  void AppEventsDeactivate();
  void NotificationClick(const QString& token);

  // Lists the lines not listed yet (a task the window already shows is
  // not shown twice) and shows the window when any came; `fromCheck`: they
  // come from a check (at login, or handed over), which the user did not
  // just ask for, so the window leaves the keyboard where it is.
  void AddReminders(const std::vector<std::string>& lines, bool fromCheck);

 protected:
  void FormShow() override;
  void FormClose() override;
  void FormHide() override;
  void FormKeyPress(QChar& Key) override;
};

extern TForm2* Form2;
