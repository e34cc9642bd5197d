// Under a real X server with a window manager: the reminder window asks for
// the user's attention each time the user switches to another program, and
// leaves the keyboard with that program; a check's reminder appears without
// taking the keyboard at all.
#include "support/program_fixture.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace {

class Activation : public ProgramFixture {
 protected:
  // Another program's window, made active once: our application loses
  // activation (or had lost it already, for a third program).
  void SwitchToAnotherProgram(const QString& name = QStringLiteral("other"), bool hadLostIt = false) {
    bool lostActivation = hadLostIt;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &FWatch,
                     [&](Qt::ApplicationState state) { lostActivation |= state == Qt::ApplicationInactive; });
    auto other = std::make_unique<QProcess>();
    other->start("xmessage", {"-name", name, "-geometry", "200x80+0+0", "anderes Programm"});
    ASSERT_TRUE(other->waitForStarted());
    FOthers.push_back(std::move(other));
    for (int attempt = 0; attempt < (hadLostIt ? 1 : 10) && !(lostActivation && !hadLostIt); ++attempt) {
      QProcess xdotool;  // without --sync, which could wait for ever; the loop is the limit
      xdotool.start("xdotool", {"search", "--classname", "^" + name + "$", "windowactivate"});
      if (!xdotool.waitForFinished(5000)) xdotool.kill();
      xdotool.waitForFinished(1000);
      QTest::qWait(500);
    }
    FWatch.disconnect();
    QObject::disconnect(qGuiApp, nullptr, &FWatch, nullptr);
    ASSERT_TRUE(lostActivation);
  }
  // The window's state as the window manager keeps it.
  static QString NetWmState(QWidget* window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window->winId()), "_NET_WM_STATE"});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput());
  }
  // The urgency hint of ICCCM's WM_HINTS, which the window sets itself.
  static bool Urgent(QWidget* window) {
    QProcess xprop;
    xprop.start("xprop",
                {"-id", QString::number(window->winId()), "-notype", "-f", "WM_HINTS", "32c", "=$0\n", "WM_HINTS"});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
    return out.startsWith("WM_HINTS=") && (out.section('=', 1).toUInt() & (1u << 8)) != 0;
  }
  static bool AsksForAttention(QWidget* window) {
    return Urgent(window) && NetWmState(window).contains("_NET_WM_STATE_DEMANDS_ATTENTION");
  }
  // The user comes back to the window, as a click or Alt+Tab does it.
  static void ComeBackTo(QWidget* window) {
    QProcess xdotool;
    xdotool.start("xdotool", {"windowactivate", QString::number(window->winId())});
    if (!xdotool.waitForFinished(5000)) xdotool.kill();
    xdotool.waitForFinished(1000);
  }
  // Activates the window of class "other": true once it is the active one.
  static bool ActivateOther() {
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--classname", "^other$", "windowactivate"});
    if (!xdotool.waitForFinished(5000)) xdotool.kill();
    xdotool.waitForFinished(1000);
    QProcess active, wanted;
    active.start("xdotool", {"getactivewindow"});
    wanted.start("xdotool", {"search", "--classname", "^other$"});
    active.waitForFinished(5000);
    wanted.waitForFinished(5000);
    const QByteArray id = active.readAllStandardOutput().trimmed();
    return !id.isEmpty() && wanted.readAllStandardOutput().split('\n').contains(id);
  }
  QObject FWatch;
  void TearDown() override {
    for (auto& other : FOthers) {
      other->kill();
      other->waitForFinished();
    }
    ProgramFixture::TearDown();
  }
  std::vector<std::unique_ptr<QProcess>> FOthers;
};

TEST_F(Activation, VisibleReminderWindowAsksForAttentionAtEverySwitchAndLeavesTheKeyboard) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}));
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2)) << "a normal start activates its reminder window";
  for (int round = 0; round < 3; ++round) {
    // Each switch goes to a window that another program has just mapped
    // and the window manager focused: the request openbox dropped.
    SwitchToAnotherProgram(QStringLiteral("other%1").arg(round));
    ASSERT_TRUE(QTest::qWaitFor([] { return AsksForAttention(Form2); }, 10000)) << "no request for attention";
    EXPECT_FALSE(Form2->isActiveWindow()) << "the reminder window took the keyboard in round " << round;
    EXPECT_TRUE(NetWmState(Form2).contains("_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), nullptr) << "no window of the program has the keyboard";
    EXPECT_EQ(Form2->focusWidget(), Form2->MsgLB) << "the list has the focus when the user comes back";
    ComeBackTo(Form2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // The request is taken back once the user is here.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Urgent(Form2); }, 10000));
  }
}

TEST_F(Activation, CheckOnlyReminderAppearsWithoutTakingTheKeyboard) {
  auto other = std::make_unique<QProcess>();
  other->start("xmessage", {"-name", "other", "-geometry", "200x80+0+0", "anderes Programm"});
  ASSERT_TRUE(other->waitForStarted());
  FOthers.push_back(std::move(other));
  // The other program has the keyboard before the check starts.
  ASSERT_TRUE(QTest::qWaitFor(ActivateOther, 10000)) << "the other program has not got the keyboard";
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}));
  Start("CHECKONLY");
  ASSERT_TRUE(Form2->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([] { return AsksForAttention(Form2); }, 10000)) << "no request for attention";
  EXPECT_FALSE(Form2->isActiveWindow()) << "the check's reminder took the keyboard";
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(NetWmState(Form2).contains("_NET_WM_STATE_ABOVE"));
  ComeBackTo(Form2);
  EXPECT_TRUE(QTest::qWaitForWindowActive(Form2)) << "the user's switch gives it the keyboard";
}

TEST_F(Activation, HiddenReminderWindowAsksForNothing) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}));
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
  Form2->btnTaskEdit->click();  // the reminder window was shown, and is now put away
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  SwitchToAnotherProgram();
  SwitchToAnotherProgram(QStringLiteral("third"), true);
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_FALSE(Form1->isActiveWindow());
  EXPECT_FALSE(NetWmState(Form1).contains("_NET_WM_STATE_DEMANDS_ATTENTION"));
}

}  // namespace
