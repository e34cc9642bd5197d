/*
 * Tests TTerminationSignals with SIGTERM, SIGHUP and SIGINT. While an object lives, a raised
 * signal must neither run the earlier handler nor end the process; instead Fd becomes readable and
 * Receive passes the signal to the callback. On destruction the earlier disposition returns. A
 * signal ignored at construction stays ignored, and after HoldUntilExit the signal is left
 * ignored. Each test sets its own disposition first and restores the saved one last, so the next
 * parameter starts clean.
 */
#include "core/os/process/termination_signals.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <csignal>
#include <vector>

namespace {

// Does nothing; its address lets Disposition show that this handler came back.
void Marker(int) {}

using Handler = void (*)(int);

Handler Disposition(int signal) {
  struct sigaction action = {};
  // Passing null as the new action only reads the current disposition.
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

class TerminationSignals : public ::testing::TestWithParam<int> {
 protected:
  // Watches the signals' end as an event loop does, until the signals
  // arrived, for at most 10 s.
  void DeliverUntil(TTerminationSignals& watched, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FReceived.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd readable = {watched.Fd(), POLLIN, 0};
      if (::poll(&readable, 1, 50) == 1) watched.Receive();
    }
  }
  std::vector<int> FReceived;
};

TEST_P(TerminationSignals, ReachTheEventLoopInsteadOfEndingTheProcess) {
  const int signal = GetParam();
  const Handler before = std::signal(signal, Marker);
  {
    TTerminationSignals watched([this](int received) { FReceived.push_back(received); });
    ASSERT_EQ(std::raise(signal), 0);
    // Right after raise the callback has not run: it is called only from Receive.
    EXPECT_TRUE(FReceived.empty()) << "the call waits for the event loop";
    ASSERT_GE(watched.Fd(), 0);
    DeliverUntil(watched, 1);
    EXPECT_EQ(FReceived, std::vector<int>{signal});
    ASSERT_EQ(std::raise(signal), 0);
    DeliverUntil(watched, 2);
    EXPECT_EQ(FReceived, (std::vector<int>{signal, signal})) << "each signal is one call";
  }
  EXPECT_EQ(Disposition(signal), &Marker) << "the previous handler comes back";
  std::signal(signal, before);
}

TEST_P(TerminationSignals, OneStartedIgnoredStaysIgnored) {
  const int signal = GetParam();
  const Handler before = std::signal(signal, SIG_IGN);
  {
    TTerminationSignals watched([this](int received) { FReceived.push_back(received); });
    EXPECT_EQ(Disposition(signal), SIG_IGN);
    ASSERT_EQ(std::raise(signal), 0);
    pollfd readable = {watched.Fd(), POLLIN, 0};
    // Expects Fd to stay unreadable for 100 ms: an ignored signal is never noted.
    EXPECT_EQ(::poll(&readable, 1, 100), 0) << "nothing came";
    watched.Receive();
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
    DeliverUntil(watched, 1);
    watched.HoldUntilExit();
    ASSERT_EQ(std::raise(signal), 0);  // during the save: noted, nothing ends
    DeliverUntil(watched, 2);
    EXPECT_EQ(FReceived, (std::vector<int>{signal, signal}));
  }
  EXPECT_EQ(Disposition(signal), SIG_IGN) << "a late signal does not end the program by itself";
  // Raising after the object is gone must not end the test process, since the signal is now
  // ignored.
  ASSERT_EQ(std::raise(signal), 0);
  std::signal(signal, before);
}

INSTANTIATE_TEST_SUITE_P(Each, TerminationSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param) {
                           // Names each instance by its signal, so test names read SIGTERM, SIGHUP
                           // or SIGINT.
                           return std::string(param.param == SIGTERM  ? "SIGTERM"
                                              : param.param == SIGHUP ? "SIGHUP"
                                                                      : "SIGINT");
                         });

}  // namespace
