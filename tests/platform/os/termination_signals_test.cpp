/*
 * Checks, for each of SIGTERM, SIGHUP and SIGINT, that while a TTerminationSignals object lives, a
 * raised signal does not end the test process. Instead it reaches the object's callback later,
 * from the Qt event loop, with one call per signal. Each test first installs a known disposition
 * with std::signal, so it can check what the object leaves behind once destroyed, and puts the
 * earlier disposition back at the end. The fixture owns the QCoreApplication whose event loop
 * delivers the calls and the vector that records them.
 */
#include "platform/os/termination_signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

void Marker(int) {}

using Handler = void (*)(int);

// A null new action makes sigaction only report the current disposition, leaving it unchanged.
Handler Disposition(int signal) {
  struct sigaction action = {};
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

class TerminationSignals : public ::testing::TestWithParam<int> {
 protected:
  // Runs the event loop until the signals arrived, for at most 10 s.
  void DeliverUntil(std::size_t count) {
    // The loop rechecks the count and the 10000 ms deadline between short rounds of event
    // processing, so a missing signal fails the test instead of hanging it.
    const QDeadlineTimer deadline(10000);
    while (FReceived.size() < count && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  int FArgc = 1;
  char FName[8] = "signals";
  char* FArgv[1] = {FName};
  // Declared after FArgc and FArgv because members are built in declaration order, and
  // QCoreApplication needs argc and argv to stay valid for its lifetime.
  QCoreApplication FApp{FArgc, FArgv};
  std::vector<int> FReceived;
};

TEST_P(TerminationSignals, ReachTheEventLoopInsteadOfEndingTheProcess) {
  const int signal = GetParam();
  // A marker handler instead of the default lets the end of the test tell a restored disposition
  // from one reset to SIG_DFL.
  const Handler before = std::signal(signal, Marker);
  {
    TTerminationSignals watched([this](int received) { FReceived.push_back(received); });
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_TRUE(FReceived.empty()) << "the call waits for the event loop";
    DeliverUntil(1);
    EXPECT_EQ(FReceived, std::vector<int>{signal});
    ASSERT_EQ(std::raise(signal), 0);
    DeliverUntil(2);
    EXPECT_EQ(FReceived, (std::vector<int>{signal, signal})) << "each signal is one call";
  }
  EXPECT_EQ(Disposition(signal), &Marker) << "the previous handler comes back";
  std::signal(signal, before);
}

TEST_P(TerminationSignals, OneStartedIgnoredStaysIgnored) {
  const int signal = GetParam();
  // Started with the signal ignored, the raise below is discarded, and the object must neither
  // record it nor leave anything but SIG_IGN.
  const Handler before = std::signal(signal, SIG_IGN);
  {
    TTerminationSignals watched([this](int received) { FReceived.push_back(received); });
    EXPECT_EQ(Disposition(signal), SIG_IGN);
    ASSERT_EQ(std::raise(signal), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FReceived.empty());
  }
  EXPECT_EQ(Disposition(signal), SIG_IGN);
  std::signal(signal, before);
}

TEST_P(TerminationSignals, HeldUntilTheExitTheyStayIgnoredAfterwards) {
  const int signal = GetParam();
  const Handler before = std::signal(signal, Marker);
  {
    TTerminationSignals watched([this](int received) { FReceived.push_back(received); });
    ASSERT_EQ(std::raise(signal), 0);
    DeliverUntil(1);
    // From here on a signal is still recorded as one call, but once the object is gone the
    // disposition is SIG_IGN rather than the earlier Marker, so the raise after the block ends
    // nothing.
    watched.HoldUntilExit();
    ASSERT_EQ(std::raise(signal), 0);  // during the save: noted, nothing ends
    DeliverUntil(2);
    EXPECT_EQ(FReceived, (std::vector<int>{signal, signal}));
  }
  EXPECT_EQ(Disposition(signal), SIG_IGN) << "a late signal does not end the program by itself";
  ASSERT_EQ(std::raise(signal), 0);
  std::signal(signal, before);
}

INSTANTIATE_TEST_SUITE_P(Each, TerminationSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param) {
                           // Names each instance after its signal, so failures read as SIGTERM,
                           // SIGHUP or SIGINT instead of an index.
                           return std::string(param.param == SIGTERM  ? "SIGTERM"
                                              : param.param == SIGHUP ? "SIGHUP"
                                                                      : "SIGINT");
                         });

}  // namespace
