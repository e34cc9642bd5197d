// Under a real X server with a window manager: the reminder window asks for
// the focus back when the user switches to another program.
#include "support/program_fixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

namespace {

class Activation : public ProgramFixture {
 protected:
  // Another program's window, made active once: our application loses activation.
  void SwitchToAnotherProgram() {
    bool lostActivation = false;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &FWatch,
                     [&](Qt::ApplicationState state) { lostActivation |= state == Qt::ApplicationInactive; });
    FOther.start("xmessage", {"-name", "other", "-geometry", "200x80+0+0", "anderes Programm"});
    ASSERT_TRUE(FOther.waitForStarted());
    for (int attempt = 0; attempt < 10 && !lostActivation; ++attempt) {
      QProcess xdotool;  // without --sync, which could wait for ever; the loop is the limit
      xdotool.start("xdotool", {"search", "--class", "xmessage", "windowactivate"});
      if (!xdotool.waitForFinished(5000)) xdotool.kill();
      xdotool.waitForFinished(1000);
      QTest::qWait(500);
    }
    FWatch.disconnect();
    QObject::disconnect(qGuiApp, nullptr, &FWatch, nullptr);
    ASSERT_TRUE(lostActivation);
  }
  QObject FWatch;
  void TearDown() override {
    FOther.kill();
    FOther.waitForFinished();
    ProgramFixture::TearDown();
  }
  QProcess FOther;
};

TEST_F(Activation, VisibleReminderWindowTakesTheFocusBack) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}));
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
  SwitchToAnotherProgram();
  QTRY_VERIFY_WITH_TIMEOUT(Form2->isActiveWindow(), 5000);
}

TEST_F(Activation, HiddenReminderWindowStaysHidden) {
  GivenFile(TasksFile({{"1.12.2026", "eins", true}}));
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
  Form2->btnTaskEdit->click();  // the reminder window was shown, and is now put away
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  SwitchToAnotherProgram();
  QTest::qWait(300);
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_FALSE(Form1->isActiveWindow());
}

}  // namespace
