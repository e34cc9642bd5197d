// A write that runs out of room: the file-size limit stops the new file
// part way through, as a full disk would. The old bytes must survive, no
// half-written file may stay behind, and the error names the file.
#include "platform/ini/ini_file.h"
#include "platform/os/exception.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

constexpr rlim_t kRoom = 4096;  // bytes a file may grow to

// What the child saw of UpdateFile: exit codes of the forked writer.
enum Outcome { kRaisedTheError = 0, kWroteIt = 1, kOtherError = 2, kWrongText = 3 };

// Writes `value` into the file in a child process whose files may not grow past kRoom.
int WriteWithoutRoom(const QString& path, const QString& value) {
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
    qsizetype valueSize;
    bool secondLink;  // written in place, not replaced
  } cases[] = {
      {"an existing file, the new one far too large", true, 64 * 1024, false},
      {"an existing file, the new one just past the room", true, qsizetype(kRoom / 2), false},
      {"no file yet", false, 64 * 1024, false},
      {"a file with a second name, far too large", true, 64 * 1024, true},
      {"a file with a second name, just past the room", true, qsizetype(kRoom / 2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString path = dir.Path("nudgel.Ini");
    if (c.fileExists) WriteFile(path, old);
    if (c.secondLink) {
      ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.Path("second.Ini")).constData()), 0);
    }
    EXPECT_EQ(WriteWithoutRoom(path, QString(c.valueSize, u'ä')), kRaisedTheError);
    if (c.fileExists) {
      const std::string now = ReadFile(path);
      EXPECT_TRUE(now == old) << "the file now holds " << now.size() << " bytes, beginning " << now.substr(0, 80);
    } else {
      EXPECT_FALSE(QFileInfo::exists(path));
    }
    QStringList expected;
    if (c.fileExists) expected << "nudgel.Ini";
    if (c.secondLink) expected << "second.Ini";
    const QStringList left =
        QDir(dir.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, expected) << "nothing half written stays";
  }
}

TEST(FullDisk, TheSameWriteWithRoomSucceeds) {
  // The limit, not the value, is what fails above.
  TempDir dir;
  const QString path = dir.Path("nudgel.Ini");
  WriteFile(path, "[Tasks]\nTaskCount=0\n");
  EXPECT_EQ(WriteWithoutRoom(path, QString(100, u'ä')), kWroteIt);
  EXPECT_TRUE(ReadFile(path) == "[Tasks]\nTaskCount=0\nMessage0=" + QString(100, u'ä').toStdString() + "\n");
}

}  // namespace
