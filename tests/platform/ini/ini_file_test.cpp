/*
 * Tests TIniFile and ParseIniInteger against real files in a temporary directory. Reads fall back
 * to the caller's default, and writes stay in memory until UpdateFile. The save is checked where
 * the path is no regular file, is read-only, is a symlink, cannot be read or was changed on disk
 * since the read. Each test builds its files with WriteFile and checks the bytes with ReadFile, so
 * a refused save must leave the old bytes as they were. Failures come as EIniFileError, whose
 * Message names the path after "Unable to read" or "Unable to write to", or as EIniFileChanged
 * when someone else wrote the file.
 */
#include "platform/ini/ini_file.h"
#include "platform/os/exception.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>

namespace {

// An empty expected value means the text is refused as a number, so ReadInteger gives back its
// default.
struct IntegerCase {
  const char* text;
  std::optional<int> expected;
};

TEST(IniFile, IntegerRule) {
  // Hex is taken after leading blanks but never with a sign. It spans 32 bits and wraps into int:
  // "0xFFFFFFFF" is -1, while "0x100000000" needs a 33rd bit and is refused. Leading zeros do not
  // count, so "0x00000000FFFFFFFF" is still -1. Decimal must fit int exactly: "-2147483648" passes
  // and "2147483648" fails. Blanks are allowed in front but not behind, a tab is not a blank, and
  // only ASCII digits count.
  const IntegerCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+3", 3},
      {"0x10", 16},
      {"0X1f", 31},
      {"0x", std::nullopt},
      {"0x1", 1},
      {"0xg", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
      {"4000000000", std::nullopt},
      {"2147483647", 2147483647},
      {"0xFFFFFFFF", -1},
      {"0x100000000", std::nullopt},
      {"1.5", std::nullopt},
      {"0x3", 3},
      {"0x000000003", 3},
      {"0x00000000FFFFFFFF", -1},
      {"0x0x3", std::nullopt},
      {"0x 3", std::nullopt},
      {"0x3 ", std::nullopt},
      {"0x+3", std::nullopt},
      {"-0x3", std::nullopt},
      {"  12", 12},
      {"  0x3", 3},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"+5", 5},
      {"-1", -1},
      {"- 1", std::nullopt},
      {"+-1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"007", 7},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"-2147483649", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"\t5", std::nullopt},
      {"٣", std::nullopt},
  };
  // The text is streamed with each failure so the failing row can be told apart.
  for (const IntegerCase& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.expected) << c.text;
}

TEST(IniFile, ReadsWithDefaults) {
  TempDir dir;
  const QString path = dir.Path("a.Ini");
  // Each key tests one fallback: "abc" is no number, "5" is non-zero, and "yes" is neither 0 nor a
  // number.
  WriteFile(path, "[S]\nn=0x3\nbad=abc\nflag=5\noff=0\nword=yes\n");
  const TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("S", "n", -1), 3);
  EXPECT_EQ(ini.ReadInteger("S", "bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "none", -1), -1);
  // ReadBool follows the integer rule. Any non-zero number is true and 0 is false.
  EXPECT_TRUE(ini.ReadBool("S", "flag", false));
  EXPECT_FALSE(ini.ReadBool("S", "off", true));
  // "yes" is not a number, so ReadBool returns whichever default it is given, true here and false
  // below.
  EXPECT_TRUE(ini.ReadBool("S", "word", true));
  EXPECT_FALSE(ini.ReadBool("S", "word", false));
  EXPECT_EQ(ini.ReadString("S", "none", "dflt"), "dflt");
}

TEST(IniFile, MissingFileReadsEmptyAndComesIntoBeingOnUpdate) {
  TempDir dir;
  const QString path = dir.Path("new.Ini");
  // A missing file reads as empty and is not created just by being opened.
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
  EXPECT_FALSE(QFileInfo::exists(path));
  ini.WriteBool("S", "k", true);
  ini.WriteInteger("S", "n", -12);
  // Writes are held in memory; nothing reaches the disk before UpdateFile.
  EXPECT_FALSE(QFileInfo::exists(path)) << "written before UpdateFile";
  ini.UpdateFile();
  // The new file has the section and keys in the order they were written. WriteBool stores 1.
  EXPECT_EQ(ReadFile(path), "[S]\nk=1\nn=-12\n");
}

// A second save through the same object compares with what the first one
// wrote, not with the bytes as read: going back to them writes them again.
TEST(IniFile, SecondUpdateWritesBackWhatWasRead) {
  TempDir dir;
  const QString path = dir.Path("twice.Ini");
  WriteFile(path, "[S]\nk=0\n");
  TIniFile ini(path);
  ini.WriteBool("S", "k", true);
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[S]\nk=1\n");
  // Going back to 0 must still be written, because the file now holds "k=1" from the first save.
  ini.WriteBool("S", "k", false);
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[S]\nk=0\n");
}

// Fails the test if UpdateFile returns normally. Otherwise it checks that the error names the path
// that was to be written.
void ExpectWriteFails(TIniFile& ini, const QString& path) {
  try {
    ini.UpdateFile();
    FAIL() << "no error for " << path.toStdString();
  } catch (const EIniFileError& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + path);
  }
}

// Only a regular file is the INI file: a FIFO would hang the start, a device
// would be read without end. Each is refused at once, in words of its own,
// and stays as it was.
TEST(IniFile, NoRegularFileIsRefusedAtOnce) {
  // Make puts something other than a regular file at the path. The two links lead to devices, so
  // the check goes by what a link names, not by the link itself.
  const struct {
    const char* Name;
    void (*Make)(const QString& path);
  } cases[] = {
      {"a directory", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
      {"a FIFO", [](const QString& path) { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
      {"a link to /dev/zero", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); }},
      {"a link to /dev/full", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/full", path)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const QString path = dir.Path("nudgel.Ini");
    c.Make(path);
    try {
      // The constructor already throws, so no read of a FIFO or device is ever tried.
      TIniFile ini(path);
      ADD_FAILURE() << "read as a file";
    } catch (const EIniFileError& error) {
      EXPECT_EQ(error.Message(), "Unable to read " + path);
      // Reason holds the cause in German, apart from Message.
      EXPECT_EQ(error.Reason, QString::fromUtf8("Das ist keine reguläre Datei"));
    }
    // A file that became one after it was read is not written either.
    const QString later = dir.Path("later.Ini");
    WriteFile(later, "[S]\nk=old\n");
    // The file is read while it is still regular, then swapped for the non-regular thing before
    // the save.
    TIniFile ini(later);
    ASSERT_TRUE(QFile::remove(later));
    c.Make(later);
    ini.WriteString("S", "k", "new");
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "written";
    } catch (const EIniFileError& error) {
      EXPECT_EQ(error.Message(), "Unable to write to " + later);
      EXPECT_EQ(error.Reason, QString::fromUtf8("Das ist keine reguläre Datei"));
    }
  }
}

TEST(IniFile, ReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  const QString path = dir.Path("ro.Ini");
  WriteFile(path, "[S]\nk=old\n");
  // Only the owner may read the file; the directory itself stays writable.
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  TIniFile ini(path);
  ini.WriteString("S", "k", "new");
  // The save fails although the directory would allow a new file to take the old one's place.
  ExpectWriteFails(ini, path);
  EXPECT_EQ(ReadFile(path), "[S]\nk=old\n");
}

TEST(IniFile, ReadOnlyDirectoryRefusesANewFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  QDir().mkdir(dir.Path("ro"));
  const QString path = dir.Path("ro/x.Ini");
  // With no write permission the directory refuses any new name, so the file cannot be created.
  QFile::setPermissions(dir.Path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  TIniFile ini(path);
  ini.WriteString("S", "k", "v");
  ExpectWriteFails(ini, path);
  EXPECT_FALSE(QFileInfo::exists(path));
  // Write permission comes back so the directory can be emptied and removed again.
  QFile::setPermissions(dir.Path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(IniFile, ReadOnlyDirectoryStillLetsAWritableFileBeWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  QDir().mkdir(dir.Path("ro"));
  const QString path = dir.Path("ro/x.Ini");
  WriteFile(path, "[S]\nk=old\n");
  QFile::setPermissions(dir.Path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  TIniFile ini(path);
  ini.WriteString("S", "k", "new");
  // The directory takes no new names, so this save can only have written the existing file in
  // place.
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[S]\nk=new\n");
  QFile::setPermissions(dir.Path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(IniFile, SymlinkStaysALinkAndPermissionsStay) {
  TempDir dir;
  const QString target = dir.Path("real.Ini");
  const QString link = dir.Path("link.Ini");
  WriteFile(target, "[S]\nk=old\n");
  // Owner read and write plus group read is mode 0640, checked after the save.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  ASSERT_TRUE(QFile::link(target, link));
  TIniFile ini(link);
  ini.WriteString("S", "k", "new");
  ini.UpdateFile();
  // The link is not replaced by a regular file, and the new bytes land in its target.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFile(target), "[S]\nk=new\n");
  struct stat info {};
  ASSERT_EQ(stat(target.toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(IniFile, UnreadableFileIsAnErrorNotAnEmptyFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  const QString path = dir.Path("secret.Ini");
  WriteFile(path, "[Tasks]\nTaskCount=1\n");
  // Write-only permission: the constructor must throw rather than read the file as empty.
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  EXPECT_THROW(TIniFile{path}, EIniFileError);
}

// A write never goes over what another program wrote since the read: the
// file stays as that program left it, on either way of writing it.
TEST(IniFile, AFileChangedSinceTheReadIsNotWrittenOver) {
  const struct {
    const char* name;
    // A second hard link keeps the file from being replaced, so the save writes it in place.
    bool secondLink;  // written in place
    bool removed;
  } cases[] = {{"replaced", false, false}, {"in place", true, false}, {"removed", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString path = dir.Path("nudgel.Ini");
    WriteFile(path, "[Tasks]\nTaskCount=0\n");
    if (c.secondLink) {
      ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.Path("b")).constData()), 0);
    }
    TIniFile ini(path);
    // Right after the read, nothing counts as changed.
    EXPECT_FALSE(ini.ChangedOnDisk());
    const std::string theirs = "[Tasks]\nTaskCount=0\n[Fremd]\nneu=1\n";
    if (c.removed) {
      QFile::remove(path);
    } else {
      WriteFile(path, theirs);
    }
    EXPECT_TRUE(ini.ChangedOnDisk());
    ini.WriteString("Settings", "AutoDeactivateTasks", "1");
    // The changed file gets an error type of its own, and this save writes nothing.
    EXPECT_THROW(ini.UpdateFile(), EIniFileChanged);
    if (c.removed) {
      EXPECT_FALSE(QFile::exists(path));
    } else {
      EXPECT_EQ(ReadFile(path), theirs);
    }
    // Expected entries: the file itself if it was not removed, plus "b" when it is linked twice.
    // Any other entry would be a temporary file or journal left behind.
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden).size(),
              c.removed ? (c.secondLink ? 1 : 0) : (c.secondLink ? 2 : 1))
        << "no new file, no journal left";
  }
}

}  // namespace
