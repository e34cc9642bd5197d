#pragma once
// A desktop notification: org.freedesktop.Notifications on the session bus,
// spoken directly over Qt's D-Bus module. It stays until the user answers it
// (critical urgency); its default action asks for the window it stands for.
// Where no session bus runs or no notification server answers, nothing shows
// and nothing is printed. The bus is reached at the first Show, not before.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QDBusPendingCallWatcher;

class TDesktopNotification : public QObject {
  Q_OBJECT

 public:
  explicit TDesktopNotification(QObject* parent);
  ~TDesktopNotification() override;

  // Shows the notification, or puts the new text into the one shown.
  void Show(const QString& summary, const QStringList& lines);
  // Takes it back: the window it stands for is answered.
  void Close();

  // The user chose the notification itself. `token` is the xdg-activation
  // token the server gave with it (Wayland), empty where it gave none.
  std::function<void(const QString& token)> OnClick;

 private slots:
  void ActionInvoked(uint id, const QString& action);
  void ActivationToken(uint id, const QString& token);
  void NotificationClosed(uint id, uint reason);

 private:
  bool Connect();
  void AskCapabilities();
  void Send();
  void Sent(QDBusPendingCallWatcher* call);

  bool FConnected = false;
  bool FCapabilitiesKnown = false;
  bool FMarkup = false;                         // the server reads the text as markup: it gets escaped
  bool FWanted = false;                         // shown, or to be shown once the server answers
  QDBusPendingCallWatcher* FPending = nullptr;  // the Notify on its way
  bool FSendAgain = false;
  uint FId = 0;  // the server's number for it, once it answered
  QString FSummary;
  QStringList FLines;
  QString FToken;
};
