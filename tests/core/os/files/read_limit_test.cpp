// A file larger than the program can hold is refused before memory is
// taken for it: a fixed limit far above a million tasks, or a share of
// what a limited address space leaves.
#include "core/os/files/read_limit.h"
#include "core/os/files/file_read.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

TEST(ReadLimit, AFixedLimitOrAShareOfWhatIsLeft) {
  EXPECT_EQ(ReadLimitWithin(std::nullopt), 1024 * kMiB);
  EXPECT_EQ(ReadLimitWithin(64 * 1024 * kMiB), 1024 * kMiB);
  EXPECT_EQ(ReadLimitWithin(800 * kMiB), 100 * kMiB);
  EXPECT_EQ(ReadLimitWithin(0), 0u);
}

// A file of that many bytes that takes no room (sparse).
std::string SparseFile(const TempDir& dir, std::uint64_t size) {
  const std::string path = dir.Path("nudgel.Ini");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, off_t(size)), 0);
  ::close(fd);
  return path;
}

TEST(ReadLimit, AFileBeyondTheLimitIsRefusedWithTheReason) {
  TempDir dir;
  const std::string path = SparseFile(dir, 1024 * kMiB + 1);
  std::string reason;
  errno = 0;
  EXPECT_FALSE(ReadWholeFile(path, &reason));
  EXPECT_TRUE(reason.starts_with("File too large (1073741825 > ")) << reason;
}

#if !defined(__SANITIZE_ADDRESS__)
std::uint64_t VmSize() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

TEST(ReadLimit, ALimitedAddressSpaceRefusesBeforeItAllocates) {
  // 200 MB left: a 300 MB file would end in std::bad_alloc, and so the
  // child, were it read; refused, it tells why.
  TempDir dir;
  const std::string path = SparseFile(dir, 300 * kMiB);
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{VmSize() + 200 * kMiB, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    const bool refused = !ReadWholeFile(path, nullptr) && errno == EFBIG;
    ::_exit(refused && ReadLimit() < 30 * kMiB ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
#endif

}  // namespace
