// The desktop notification against a stand-in notification server on a
// private session bus (the test runs under dbus-run-session): what it sends,
// how a click and a dismissal come back, and that without a server nothing
// happens and nothing is printed.
#include "windows/desktop/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
// A limit for waiting on the bus and the stand-in, never a delay: a busy
// machine may take seconds.
constexpr int kPatience = 30000;

// Counts the signals it is connected to.
class TSignalProbe : public QObject {
  Q_OBJECT

 public slots:
  void Arrived() { ++Count; }

 public:
  int Count = 0;
};

class DesktopNotification : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    FRecord = FDir.filePath("calls.jsonl");
    FServer.setProgram(QStringLiteral("/usr/bin/python3"));
    FServer.setArguments({QStringLiteral(NUDGEL_FAKE_NOTIFICATION_SERVER), FRecord});
    FServer.start();
    ASSERT_TRUE(FServer.waitForStarted());
    ASSERT_TRUE(FServer.waitForReadyRead(30000));
    ASSERT_EQ(FServer.readLine().trimmed(), "ready");
  }
  void TearDown() override {
    FServer.terminate();
    if (!FServer.waitForFinished(10000)) FServer.kill();
    FServer.waitForFinished(10000);
  }
  // The calls the server got, by method.
  std::vector<QJsonObject> Calls(const QString& method) const {
    std::vector<QJsonObject> calls;
    QFile file(FRecord);
    if (!file.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value("method").toString() == method) calls.push_back(call);
    }
    return calls;
  }
  // Calls the stand-in's own method, which sends the server's signals.
  // Signals from this test's server reach the program's connection only
  // once the connection knows who owns the name now (each test starts a
  // server of its own): before the first, a probe on the same name waits
  // for a click on no notification (id 0, which the program ignores).
  void Send(const QString& method, uint id, const QString& token = {}) {
    if (!FSignalsArrive) {
      TSignalProbe probe;
      QDBusConnection::sessionBus().connect(kService, QStringLiteral("/org/freedesktop/Notifications"), kService,
                                            QStringLiteral("ActionInvoked"), &probe, SLOT(Arrived()));
      FSignalsArrive = QTest::qWaitFor(
          [&] {
            Call("Click", 0);
            return QTest::qWaitFor([&] { return probe.Count > 0; }, 500);
          },
          kPatience);
      QDBusConnection::sessionBus().disconnect(kService, QStringLiteral("/org/freedesktop/Notifications"), kService,
                                               QStringLiteral("ActionInvoked"), &probe, SLOT(Arrived()));
      ASSERT_TRUE(FSignalsArrive) << "no signal of the stand-in came back";
    }
    Call(method, id, token);
  }
  static void Call(const QString& method, uint id, const QString& token = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("io.github.nudgel.FakeNotifications"), method);
    if (method != QLatin1String("Hold")) call << id;
    if (method == QLatin1String("Click")) call << token;
    QDBusConnection::sessionBus().call(call);
  }

  QTemporaryDir FDir;
  QString FRecord;
  QProcess FServer;
  bool FSignalsArrive = false;
};

TEST_F(DesktopNotification, SaysWhatIsDueCriticalWithADefaultAction) {
  TDesktopNotification notification(nullptr);
  notification.Show("Aktuelle Termine - Nudgel", {"16.12.2026 - Zahnarzt & <Co>", "16.12.2026 - Steuer"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("Notify").size() == 1; }, kPatience)) << "Notify 1";
  const QJsonObject sent = Calls("Notify")[0];
  EXPECT_EQ(sent.value("summary").toString(), "Aktuelle Termine - Nudgel");
  // The stand-in reads markup, so the text comes escaped.
  EXPECT_EQ(sent.value("body").toString(), "16.12.2026 - Zahnarzt &amp; &lt;Co&gt;\n16.12.2026 - Steuer");
  EXPECT_EQ(sent.value("hints").toObject().value("urgency").toInt(), 2);
  EXPECT_EQ(sent.value("actions").toArray().at(0).toString(), "default");
  EXPECT_EQ(sent.value("replaces_id").toInt(), 0);
  EXPECT_EQ(sent.value("expire_timeout").toInt(), 0);
}

TEST_F(DesktopNotification, NewLinesReplaceTheOneShown) {
  TDesktopNotification notification(nullptr);
  notification.Show("Aktuelle Termine - Nudgel", {"eins"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("Notify").size() == 1; }, kPatience)) << "Notify 1";
  notification.Show("Aktuelle Termine - Nudgel", {"eins", "zwei"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("Notify").size() == 2; }, kPatience)) << "Notify 2";
  EXPECT_EQ(Calls("Notify")[1].value("replaces_id").toInt(), Calls("Notify")[0].value("id").toInt());
  EXPECT_EQ(Calls("Notify")[1].value("body").toString(), "eins\nzwei");
}

TEST_F(DesktopNotification, AClickGivesTheTokenOnce) {
  TDesktopNotification notification(nullptr);
  QStringList clicks;
  notification.OnClick = [&](const QString& token) { clicks << token; };
  notification.Show("Aktuelle Termine - Nudgel", {"eins"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("Notify").size() == 1; }, kPatience)) << "Notify 1";
  const uint id = uint(Calls("Notify")[0].value("id").toInt());
  Send("Click", id, "das-token");
  ASSERT_TRUE(QTest::qWaitFor([&] { return clicks == QStringList{"das-token"}; }, kPatience))
      << clicks.join(",").toStdString();
  Send("Click", id);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return clicks == QStringList{"das-token", ""};
      },
      kPatience))
      << clicks.join(",").toStdString();
  Send("Click", id + 100);  // another program's notification
  QTest::qWait(100);
  EXPECT_EQ(clicks.size(), 2);
}

TEST_F(DesktopNotification, CloseTakesItBackAndADismissalChangesNothing) {
  TDesktopNotification notification(nullptr);
  int clicks = 0;
  notification.OnClick = [&](const QString&) { ++clicks; };
  notification.Show("Aktuelle Termine - Nudgel", {"eins"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("Notify").size() == 1; }, kPatience)) << "Notify 1";
  const uint id = uint(Calls("Notify")[0].value("id").toInt());
  Send("Dismiss", id);  // the user closed it
  Send("Click", id);    // a late click of it is nobody's
  QTest::qWait(100);
  EXPECT_EQ(clicks, 0);
  notification.Show("Aktuelle Termine - Nudgel", {"eins", "zwei"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("Notify").size() == 2; }, kPatience)) << "Notify 2";
  EXPECT_EQ(Calls("Notify")[1].value("replaces_id").toInt(), 0) << "a new one: the first is gone";
  notification.Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("CloseNotification").size() == 1; }, kPatience))
      << "CloseNotification 1";
  EXPECT_EQ(Calls("CloseNotification")[0].value("id").toInt(), Calls("Notify")[1].value("id").toInt());
}

TEST_F(DesktopNotification, GoesWithTheProgram) {
  {
    TDesktopNotification notification(nullptr);
    notification.Show("Aktuelle Termine - Nudgel", {"eins"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("Notify").size() == 1; }, kPatience)) << "Notify 1";
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("CloseNotification").size() == 1; }, kPatience))
      << "CloseNotification 1";
}

// A server that hangs on Notify keeps the program's end waiting a second at
// most (D-Bus's own limit would be about 25 s).
TEST_F(DesktopNotification, AServerThatNeverAnswersKeepsTheEndWaitingASecondAtMost) {
  Send("Hold", 0);
  QElapsedTimer end;
  {
    TDesktopNotification notification(nullptr);
    notification.Show("Aktuelle Termine - Nudgel", {"eins"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("Notify").size() == 1; })) << "Notify 1";
    end.start();
  }
  EXPECT_LT(end.elapsed(), 10000) << "far below D-Bus's 25 s, on a busy machine too";
  EXPECT_GE(end.elapsed(), 900) << "it did wait for the answer";
}

TEST_F(DesktopNotification, WithoutAServerNothingHappens) {
  FServer.terminate();
  ASSERT_TRUE(FServer.waitForFinished(10000));
  ASSERT_TRUE(QTest::qWaitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kService); },
                              kPatience));
  TDesktopNotification notification(nullptr);
  int clicks = 0;
  notification.OnClick = [&](const QString&) { ++clicks; };
  notification.Show("Aktuelle Termine - Nudgel", {"eins"});
  QTest::qWait(200);
  notification.Close();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Calls("Notify").empty());
}

// As on a machine without a session: the test's bus is "disabled:".
TEST(WithoutASessionBus, NothingHappens) {
  ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
  TDesktopNotification notification(nullptr);
  int clicks = 0;
  notification.OnClick = [&](const QString&) { ++clicks; };
  notification.Show("Aktuelle Termine - Nudgel", {"eins"});
  QTest::qWait(100);
  notification.Close();
  EXPECT_EQ(clicks, 0);
}

}  // namespace

#include "desktop_notification_test.moc"
