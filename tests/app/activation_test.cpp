// Under a real X server with a window manager: the reminder window asks for
// the user's attention when the user switches to another program, and leaves
// the keyboard with that program.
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

TEST_F(Activation, VisibleReminderWindowAsksForAttentionAndLeavesTheKeyboard) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}));
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
  SwitchToAnotherProgram();
  QTest::qWait(500);  // more than twice the delay of the request: the keyboard stays with the other program
  EXPECT_FALSE(Form2->isActiveWindow()) << "the reminder window took the keyboard";
  // openbox shows the request in the window's state at its next change of
  // focus: the user goes on to a third program.
  SwitchToAnotherProgram(QStringLiteral("third"), true);
  QTRY_VERIFY_WITH_TIMEOUT(NetWmState(Form2).contains("_NET_WM_STATE_DEMANDS_ATTENTION"), 10000);
  EXPECT_TRUE(NetWmState(Form2).contains("_NET_WM_STATE_ABOVE"));
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_FALSE(Form2->isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), nullptr) << "no window of the program has the keyboard";
  EXPECT_EQ(Form2->focusWidget(), Form2->MsgLB) << "the list has the focus when the user comes back";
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
