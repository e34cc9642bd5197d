// The holder's side of the request channel: a line is taken as it comes,
// a connection that sends nothing goes at its deadline, and no more than a
// few are open at once. The clock is the test's.
#include "core/os/instance/request_inbox.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Fixture: each test gets a nonblocking listening socket in a temp directory and an inbox built on
// it, whose callback gathers every line it hands over into FLines for the test to check.
class RequestInbox : public ::testing::Test {
 protected:
  RequestInbox() {
    FPath = FDir.Path("inbox.socket");
    // With SOCK_NONBLOCK, an accept on this socket returns at once when no connection is queued,
    // instead of blocking the test.
    FListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = Address();
    EXPECT_EQ(::bind(FListen, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A backlog of 64 leaves room for the 31 connections the NoMoreThanAFew test queues before its
    // first Poll.
    EXPECT_EQ(::listen(FListen, 64), 0);
    FInbox = std::make_unique<TRequestInbox>(FListen, [this](const std::string& line) { FLines.push_back(line); });
  }
  ~RequestInbox() override {
    // The inbox is destroyed first, while the listening descriptor it was built on and the clients
    // are still open.
    FInbox.reset();
    for (const int fd : FClients) ::close(fd);
    ::close(FListen);
  }

  sockaddr_un Address() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, FPath.data(), FPath.size());
    return address;
  }

  // The client's connect succeeds once the backlog takes it, with no accept, so a test can queue
  // connections and data before any Poll. Each descriptor is kept in FClients for the destructor
  // to close.
  int Connect() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address();
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    FClients.push_back(fd);
    return fd;
  }

  // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE that would end
  // the test process; the whole text is expected to go in one call.
  static void Send(int fd, const std::string& text) {
    EXPECT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
  }

  TempDir FDir;
  std::string FPath;
  int FListen = -1;
  std::vector<int> FClients;
  std::vector<std::string> FLines;
  std::unique_ptr<TRequestInbox> FInbox;
  // The base of the test's own clock: each Poll is given FStart plus an offset, so deadlines are
  // checked without real waiting.
  const TRequestInbox::TClock::time_point FStart = TRequestInbox::TClock::now();
};

TEST_F(RequestInbox, ALineSentWithTheConnectIsTakenAtOnce) {
  Send(Connect(), "show\n");
  FInbox->Poll(FStart);
  EXPECT_EQ(FLines, std::vector<std::string>{"show"});
  EXPECT_EQ(FInbox->Open(), 0u);
}

TEST_F(RequestInbox, ALineInTwoPartsIsTakenWhenWhole) {
  const int client = Connect();
  Send(client, "che");
  FInbox->Poll(FStart);
  EXPECT_TRUE(FLines.empty());
  EXPECT_EQ(FInbox->Open(), 1u);
  Send(client, "ck\nrest");
  // The "rest" after the newline never becomes a line: after the first whole line the connection
  // is expected to be closed.
  FInbox->Poll(FStart + 10ms);
  EXPECT_EQ(FLines, std::vector<std::string>{"check"});
  EXPECT_EQ(FInbox->Open(), 0u);
}

TEST_F(RequestInbox, AConnectionThatSendsNothingGoesAtItsDeadline) {
  Connect();
  FInbox->Poll(FStart);
  // Counted from FStart, the silent connection is still open 1 ms before kDeadline and gone
  // exactly at kDeadline.
  FInbox->Poll(FStart + TRequestInbox::kDeadline - 1ms);
  EXPECT_EQ(FInbox->Open(), 1u);
  FInbox->Poll(FStart + TRequestInbox::kDeadline);
  EXPECT_EQ(FInbox->Open(), 0u);
  EXPECT_TRUE(FLines.empty());
}

TEST_F(RequestInbox, NoMoreThanAFewAreOpenAndTheNewestIsHeard) {
  // 30 silent connections are more than kMaxOpen. After the first Poll exactly kMaxOpen stay open,
  // yet a 31st that sends a line is still heard.
  for (int i = 0; i < 30; ++i) Connect();
  FInbox->Poll(FStart);
  EXPECT_EQ(FInbox->Open(), TRequestInbox::kMaxOpen);
  Send(Connect(), "show\n");
  FInbox->Poll(FStart + 1ms);
  EXPECT_EQ(FLines, std::vector<std::string>{"show"});
  EXPECT_LE(FInbox->Open(), TRequestInbox::kMaxOpen);
}

TEST_F(RequestInbox, WhatIsNoRequestIsDropped) {
  Send(Connect(), std::string(TRequestInbox::kMaxLine + 1, 'x'));  // too long for a line
  Send(Connect(), "show");                                         // ended without its newline
  ::shutdown(FClients.back(), SHUT_WR);
  FInbox->Poll(FStart);
  EXPECT_TRUE(FLines.empty());
  EXPECT_EQ(FInbox->Open(), 0u);
}

TEST_F(RequestInbox, AnotherUsersLineIsNotTaken) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's connection needs root";
  // Where the other user may reach the socket (the real one lies in a private directory).
  ASSERT_EQ(::chmod(FDir.Path("").c_str(), 0711), 0);
  ASSERT_EQ(::chmod(FPath.c_str(), 0777), 0);
  // The child drops all three user ids before connecting, so the line comes from another user.
  // Exit codes 2, 1 and 0 tell a failed switch from a failed connect or send.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address();
    const bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                      ::send(fd, "show\n", 5, MSG_NOSIGNAL) == 5;
    ::_exit(sent ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not connect";
  // The child has exited, but its line waits in the socket; Poll is expected to take nothing and
  // leave nothing open.
  FInbox->Poll(FStart);
  EXPECT_TRUE(FLines.empty());
  EXPECT_EQ(FInbox->Open(), 0u);
}

}  // namespace
