#include "desktop_notification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>
#include <QVariantMap>

#include <algorithm>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
constexpr uchar kCritical = 2;  // urgency: stays until the user answers it
constexpr int kNeverExpires = 0;
constexpr int kCloseWaitMs = 1000;  // the last word, when the program ends with it shown
constexpr int kPollMs = 10;

QDBusMessage Call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }
}  // namespace

TDesktopNotification::TDesktopNotification(QObject* parent) : QObject(parent) {}

TDesktopNotification::~TDesktopNotification() {
  // The program ends with it shown: it goes with the program, whose window
  // it would bring forward. Sent and waited for, as the bus ends with us;
  // one on its way is waited for first, to know its number. A server that
  // never answers keeps the end waiting no longer than kCloseWaitMs in all.
  const QDeadlineTimer deadline(kCloseWaitMs);
  if (FPending) {
    // Qt's D-Bus thread takes the answer in; no event loop runs for it
    // here, in the middle of the window's end.
    while (!FPending->isFinished() && !deadline.hasExpired()) QThread::msleep(kPollMs);
    if (FPending->isFinished()) {
      const QDBusPendingReply<uint> reply = *FPending;
      if (!reply.isError()) FId = reply.value();
    }
  }
  if (FConnected && FId && !deadline.hasExpired()) {
    QDBusMessage close = Call(QStringLiteral("CloseNotification"));
    close << FId;
    QDBusConnection::sessionBus().call(close, QDBus::Block, int(std::max<qint64>(1, deadline.remainingTime())));
  }
}

bool TDesktopNotification::Connect() {
  if (FConnected) return true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  FConnected = true;
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
              SLOT(ActivationToken(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(NotificationClosed(uint, uint)));
  return true;
}

void TDesktopNotification::Show(const QString& summary, const QStringList& lines) {
  FSummary = summary;
  FLines = lines;
  FWanted = true;
  if (!Connect()) return;
  if (!FCapabilitiesKnown)
    AskCapabilities();
  else
    Send();
}

void TDesktopNotification::AskCapabilities() {
  auto* call = new QDBusPendingCallWatcher(
      QDBusConnection::sessionBus().asyncCall(Call(QStringLiteral("GetCapabilities"))), this);
  connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
    answer->deleteLater();
    const QDBusPendingReply<QStringList> reply = *answer;
    if (reply.isError()) return;  // no server: the window alone remains
    FCapabilitiesKnown = true;
    FMarkup = reply.value().contains(QStringLiteral("body-markup"));
    if (FWanted) Send();
  });
}

void TDesktopNotification::Send() {
  if (FPending) {
    FSendAgain = true;  // one at a time: the next one must replace the first
    return;
  }
  QString body = FLines.join(QLatin1Char('\n'));
  if (FMarkup) body = body.toHtmlEscaped();
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kCritical));
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("io.github.nudgel.Nudgel"));
  QDBusMessage notify = Call(QStringLiteral("Notify"));
  notify << QStringLiteral("Nudgel") << FId << QStringLiteral("nudgel") << FSummary << body
         << QStringList{kDefaultAction, FSummary} << hints << kNeverExpires;
  FPending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
  connect(FPending, &QDBusPendingCallWatcher::finished, this, &TDesktopNotification::Sent);
}

void TDesktopNotification::Sent(QDBusPendingCallWatcher* call) {
  call->deleteLater();
  FPending = nullptr;
  const QDBusPendingReply<uint> reply = *call;
  if (!reply.isError()) FId = reply.value();
  if (!FWanted) {
    Close();  // answered while the server was still at it
    return;
  }
  if (FSendAgain) {
    FSendAgain = false;
    Send();
  }
}

void TDesktopNotification::Close() {
  FWanted = false;
  FSendAgain = false;
  if (!FConnected || !FId) return;
  QDBusMessage close = Call(QStringLiteral("CloseNotification"));
  close << FId;
  FId = 0;
  QDBusConnection::sessionBus().asyncCall(close);
}

void TDesktopNotification::ActivationToken(uint id, const QString& token) {
  if (id == FId && FId) FToken = token;  // comes right before ActionInvoked
}

void TDesktopNotification::ActionInvoked(uint id, const QString& action) {
  if (id != FId || !FId || action != kDefaultAction) return;
  const QString token = FToken;
  FToken.clear();
  if (OnClick) OnClick(token);
}

// Closed by the user or the server: that changes nothing, the window stays.
void TDesktopNotification::NotificationClosed(uint id, uint /*reason*/) {
  if (id == FId) {
    FId = 0;
    FWanted = false;
  }
}
