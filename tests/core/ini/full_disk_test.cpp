// A write that runs out of room: the file-size limit stops the new file
// part way through, as a full disk would. The old bytes must survive, no
// half-written file may stay behind, and the error names the file.
#include "core/ini/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

constexpr rlim_t kRoom = 4096;  // bytes a file may grow to

// `count` times the letter ä, two bytes each.
std::string Umlauts(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "ä";
  return text;
}

// What the child saw of UpdateFile: exit codes of the forked writer.
enum Outcome { kRaisedTheError = 0, kWroteIt = 1, kOtherError = 2, kWrongText = 3 };

// Writes `value` into the file in a child process whose files may not grow past kRoom.
int WriteWithoutRoom(const std::string& path, const std::string& value) {
  const pid_t child = fork();
  if (child == 0) {
    // The save itself sees to it that a write past the limit fails with
    // EFBIG instead of ending the program.
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{kRoom, kRoom};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kOtherError);
    int outcome = kWroteIt;
    try {
      TIniFile ini(path);
      ini.WriteString("Tasks", "Message0", value);
      ini.UpdateFile();
    } catch (const EIniFileError& error) {
      outcome = error.Message() == "Unable to write to " + path ? kRaisedTheError : kWrongText;
    } catch (...) {
      outcome = kOtherError;
    }
    _exit(outcome);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);  // 153: ended by SIGXFSZ
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(FullDisk, OldBytesSurviveAndTheErrorNamesTheFile) {
  const std::string old = "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=1\nDate0=1.1.2030\nMessage0=alt\n";
  const struct {
    const char* name;
    bool fileExists;
    std::size_t valueSize;
    bool secondLink;  // written in place, not replaced
  } cases[] = {
      {"an existing file, the new one far too large", true, 64 * 1024, false},
      {"an existing file, the new one just past the room", true, std::size_t(kRoom / 2), false},
      {"no file yet", false, 64 * 1024, false},
      {"a file with a second name, far too large", true, 64 * 1024, true},
      {"a file with a second name, just past the room", true, std::size_t(kRoom / 2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Path("nudgel.Ini");
    if (c.fileExists) WriteFile(path, old);
    if (c.secondLink) {
      ASSERT_EQ(::link(path.c_str(), dir.Path("second.Ini").c_str()), 0);
    }
    EXPECT_EQ(WriteWithoutRoom(path, Umlauts(c.valueSize)), kRaisedTheError);
    if (c.fileExists) {
      const std::string now = ReadFile(path);
      EXPECT_TRUE(now == old) << "the file now holds " << now.size() << " bytes, beginning " << now.substr(0, 80);
    } else {
      EXPECT_FALSE(Exists(path));
    }
    std::vector<std::string> expected;
    if (c.fileExists) expected.push_back("nudgel.Ini");
    if (c.secondLink) expected.push_back("second.Ini");
    EXPECT_EQ(Entries(dir.Path(".")), expected) << "nothing half written stays";
  }
}

TEST(FullDisk, TheSameWriteWithRoomSucceeds) {
  // The limit, not the value, is what fails above.
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini");
  WriteFile(path, "[Tasks]\nTaskCount=0\n");
  EXPECT_EQ(WriteWithoutRoom(path, Umlauts(100)), kWroteIt);
  EXPECT_TRUE(ReadFile(path) == "[Tasks]\nTaskCount=0\nMessage0=" + Umlauts(100) + "\n");
}

}  // namespace
