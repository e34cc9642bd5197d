// A later start's request never waits for a program that takes no
// connection: one stopped (SIGSTOP, a debugger) with its queue full.
#include "core/os/instance/request_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <vector>

namespace {

int Connect(const sockaddr_un& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

TEST(RequestChannel, AProgramWhoseQueueIsFullIsNotWaitedFor) {
  TempDir run;
  const std::string path = run.Path("nudgel-" + std::to_string(::getpid()) + ".socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.data(), path.size());
  // The holder listens and never takes a connection.
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 2), 0);
  std::vector<int> waiting;
  for (int fd; waiting.size() < 64 && (fd = Connect(address)) >= 0;) waiting.push_back(fd);
  ASSERT_LT(waiting.size(), 64u) << "the queue fills";
  auto sent = std::async(std::launch::async, [&] {
    std::string problem;
    return SendRequestLine(run.Path(""), ::getpid(), "show\n", problem);
  });
  const bool returned = sent.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  ::close(server);  // frees a request that waits after all
  for (const int fd : waiting) ::close(fd);
  ASSERT_TRUE(returned) << "the request waits for a program that takes no connection";
  EXPECT_EQ(sent.get(), TDelivery::NotListening);
}

}  // namespace
