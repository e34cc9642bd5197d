/*
 * Tests LocateIniFile, which is expected to use the INI file beside the executable when that
 * directory is writable. Otherwise it uses a per-user directory, copying a readable file from
 * beside the executable into it unchanged when the user has none yet. Each Case builds a temporary
 * install tree with given modes, runs the lookup once and then compares both files byte for byte.
 * ProtectedInstall follows a protected install through the default file and a save, and through an
 * unwritable user directory to the exception it raises. UserIniDirectory is checked with and
 * without XDG_DATA_HOME.
 */
#include "store/ini_location.h"
#include "platform/os/exception.h"
#include "store/task_store.h"
#include "support/message_box_recorder.h"
#include "support/stored_rows.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

// An administrator's file, with bytes a rewrite would change: a comment, a
// foreign key, CRLF line ends, Windows-1252 umlauts, no final line end.
const std::string kShipped =
    "; vom Admin\r\n[Settings]\r\nAutoDeactivateTasks=1\r\nOther=x\r\n[Tasks]\r\nTaskCount=1\r\n"
    "Date0=24.12.2026\r\nMessage0=Gr\xFC\xDF"
    "e\r\nEnabled0=1";
// Differs from kShipped, so a case can show whether an existing user file was kept or overwritten
// by a copy.
const std::string kOwn = "[Tasks]\nTaskCount=0\n";

// Unprivileged cases are skipped under root, which can write a 0555 directory, and Root cases are
// skipped for anyone else.
enum class Who { Anyone, Unprivileged, Root };
enum class Found { Beside, Own };

struct Case {
  const char* Name;
  Who RunAs;
  mode_t ExeDirMode;                     // the mode of the executable's directory
  std::optional<std::string> Beside;     // the file beside the executable, if any
  mode_t BesideMode;                     // and its mode
  std::optional<std::string> OwnBefore;  // the user's file before the start, if any
  Found Expected;
  std::optional<std::string> OwnAfter;  // the user's file after locating it ("absent" for none)
};

// Modes 0555 and 0111 take write permission off the directory, so unprivileged runs expect the
// user's file. A 0000 file beside leaves nothing to copy, and a nullopt OwnAfter means no user
// file may exist afterwards.
const Case kCases[] = {
    {"WritableDirWithoutFile", Who::Anyone, 0755, std::nullopt, 0644, std::nullopt, Found::Beside, std::nullopt},
    {"WritableDirWithFile", Who::Anyone, 0755, kShipped, 0644, std::nullopt, Found::Beside, std::nullopt},
    {"WritableDirWithReadOnlyFile", Who::Anyone, 0755, kShipped, 0444, std::nullopt, Found::Beside, std::nullopt},
    {"WritableDirIgnoresAnOwnFile", Who::Anyone, 0755, kShipped, 0644, kOwn, Found::Beside, kOwn},
    {"ProtectedDirWithoutFile", Who::Unprivileged, 0555, std::nullopt, 0644, std::nullopt, Found::Own, std::nullopt},
    {"ProtectedDirCopiesReadableFile", Who::Unprivileged, 0555, kShipped, 0644, std::nullopt, Found::Own, kShipped},
    {"ProtectedDirCopiesReadOnlyFile", Who::Unprivileged, 0555, kShipped, 0444, std::nullopt, Found::Own, kShipped},
    {"ProtectedDirSkipsUnreadableFile", Who::Unprivileged, 0555, kShipped, 0000, std::nullopt, Found::Own,
     std::nullopt},
    {"ProtectedDirKeepsAnOwnFile", Who::Unprivileged, 0555, kShipped, 0644, kOwn, Found::Own, kOwn},
    {"SearchOnlyDirIsProtected", Who::Unprivileged, 0111, kShipped, 0644, std::nullopt, Found::Own, kShipped},
    {"RootWritesAnyDir", Who::Root, 0555, kShipped, 0644, std::nullopt, Found::Beside, std::nullopt},
};

// gtest calls this to print a Case by its name in failure messages instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class IniLocation : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    if (c.RunAs == Who::Unprivileged && geteuid() == 0) GTEST_SKIP() << "root writes every directory";
    if (c.RunAs == Who::Root && geteuid() != 0) GTEST_SKIP() << "only root writes a read-only directory";
    ASSERT_TRUE(QDir().mkpath(ExeDir()));
    if (c.Beside) {
      WriteFile(Beside(), *c.Beside);
      ASSERT_EQ(chmod(QFile::encodeName(Beside()).constData(), c.BesideMode), 0);
    }
    if (c.OwnBefore) {
      ASSERT_TRUE(QDir().mkpath(UserDir()));
      WriteFile(Own(), *c.OwnBefore);
    }
    // The directory's mode is set last, because with 0555 or 0111 the files above could no longer
    // be written into it.
    ASSERT_EQ(chmod(QFile::encodeName(ExeDir()).constData(), c.ExeDirMode), 0);
  }
  void TearDown() override {
    // The temporary directory goes only when its parts can be entered and changed again.
    chmod(QFile::encodeName(ExeDir()).constData(), 0755);
    chmod(QFile::encodeName(Beside()).constData(), 0644);
  }
  QString ExeDir() const { return FDir.Path("usr/bin/"); }
  QString Beside() const { return ExeDir() + "nudgel.Ini"; }
  QString UserDir() const { return FDir.Path("home/.local/share/nudgel/"); }
  QString Own() const { return UserDir() + "nudgel.Ini"; }
  // Puts writable modes back first, since a file left at 0000 could not be opened and ReadFile
  // would report <missing> though the file is there.
  std::string BesideBytes() {
    chmod(QFile::encodeName(ExeDir()).constData(), 0755);
    chmod(QFile::encodeName(Beside()).constData(), 0644);
    return ReadFile(Beside());
  }
  // Its destructor removes the whole tree after the fixture's TearDown has run.
  TempDir FDir;
};

TEST_P(IniLocation, FindsTheFileItMayWrite) {
  const Case& c = GetParam();
  // The lookup itself may create the user directory and copy into it; the checks below only read
  // the outcome.
  const QString found = LocateIniFile(ExeDir(), QStringLiteral("nudgel"), UserDir());
  EXPECT_EQ(found, c.Expected == Found::Beside ? Beside() : Own());
  if (c.Expected == Found::Own) {
    EXPECT_TRUE(QFileInfo(UserDir()).isDir()) << "the user's directory was not made";
  }
  // ReadFile gives <missing> for an absent file, so value_or("<missing>") turns an expected
  // absence into that same text.
  EXPECT_EQ(ReadFile(Own()), c.OwnAfter.value_or("<missing>"));
  // The file beside the executable stays as it was, byte for byte.
  EXPECT_EQ(BesideBytes(), c.Beside.value_or("<missing>"));
}

INSTANTIATE_TEST_SUITE_P(Cases, IniLocation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.Name); });

// The user's file, once found, takes the whole start: the default file on
// a first start, the save at the close; the file beside stays untouched.
class ProtectedInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() == 0) GTEST_SKIP() << "root writes every directory";
    ASSERT_TRUE(QDir().mkpath(FDir.Path("bin")));
  }
  void TearDown() override {
    chmod(QFile::encodeName(FDir.Path("bin")).constData(), 0755);
    chmod(QFile::encodeName(FDir.Path("home")).constData(), 0755);
  }
  // Keeps message boxes from being shown for as long as the fixture lives, recording them instead.
  MessageBoxRecorder FBoxes;
  TempDir FDir;
};

TEST_F(ProtectedInstall, FirstStartWritesTheDefaultFileToTheUsersDirectory) {
  WriteFile(FDir.Path("bin/nudgel.Ini"), kShipped);
  ASSERT_EQ(chmod(QFile::encodeName(FDir.Path("bin")).constData(), 0555), 0);
  // The user directory is given without a trailing slash, yet the result is home/nudgel/other.Ini.
  // With no other.Ini beside the executable there is nothing to copy, and EnsureDefaultFile has to
  // create the file.
  const QString other = LocateIniFile(FDir.Path("bin/"), QStringLiteral("other"), FDir.Path("home/nudgel"));
  EXPECT_EQ(other, FDir.Path("home/nudgel/other.Ini"));
  EnsureDefaultFile(other);
  Save(other, true, {{"01/02/27", "Neu", true}});
  EXPECT_EQ(ReadFile(other),
            "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=1\nDate0=01/02/27\nMessage0=Neu\nEnabled0=1\n");
  EXPECT_EQ(ReadFile(FDir.Path("bin/nudgel.Ini")), kShipped);
  EXPECT_FALSE(QFile::exists(FDir.Path("bin/other.Ini")));
}

// With home at 0555, home/nudgel cannot be made: the lookup still names the file there, and the
// failure only shows when EnsureDefaultFile writes it, as an Exception carrying that path.
TEST_F(ProtectedInstall, AnUnwritableUserDirectoryIsNamedByTheFailedWrite) {
  ASSERT_EQ(chmod(QFile::encodeName(FDir.Path("bin")).constData(), 0555), 0);
  ASSERT_TRUE(QDir().mkpath(FDir.Path("home")));
  ASSERT_EQ(chmod(QFile::encodeName(FDir.Path("home")).constData(), 0555), 0);
  const QString own = LocateIniFile(FDir.Path("bin/"), QStringLiteral("nudgel"), FDir.Path("home/nudgel/"));
  ASSERT_EQ(own, FDir.Path("home/nudgel/nudgel.Ini"));
  try {
    EnsureDefaultFile(own);
    FAIL() << "the default file was written into a directory that cannot exist";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unable to write to " + FDir.Path("home/nudgel/nudgel.Ini"));
  }
}

TEST(UserIniDirectory, IsTheProgramsFolderInTheDataHome) {
  // Saved and put back so later tests in the process see the environment as before; a null
  // QByteArray means the variable was unset and stays so.
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/tmp/some data home");
  EXPECT_EQ(UserIniDirectory(), "/tmp/some data home/nudgel/");
  qunsetenv("XDG_DATA_HOME");
  // Without XDG_DATA_HOME the XDG base directory rule falls back to ~/.local/share.
  EXPECT_EQ(UserIniDirectory(), QDir::homePath() + "/.local/share/nudgel/");
  if (!saved.isNull()) qputenv("XDG_DATA_HOME", saved);
}

}  // namespace
