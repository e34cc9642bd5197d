/*
 * Tests TIniFile, which reads its file when it is built, keeps every Write in memory and puts
 * bytes on disk only in UpdateFile. The reading tests pin ParseIniInteger and the defaults the
 * Read methods fall back to. The writing tests check four things: a failed save keeps the old
 * bytes and throws EIniFileError naming the path; anything but a regular file is refused on read
 * and on write; a symbolic link and the target's permission bits survive a save; and a file
 * changed since the read makes UpdateFile throw EIniFileChanged instead of writing.
 */
#include "core/ini/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>

namespace {

// One input for ParseIniInteger and what it must give; std::nullopt means the text is rejected.
struct IntegerCase {
  const char* text;
  std::optional<int> expected;
};

// The rule the cases spell out: leading blanks (not a tab) may come before an optional sign and
// decimal digits, or before a 0x or 0X prefix with hex digits and no sign, and nothing may follow
// the digits. Decimal must fit in int, so 2147483648 fails while -2147483648 is taken. Hex is read
// as 32 bits and wrapped, so 0xFFFFFFFF gives -1; leading zeros do not count, so
// 0x00000000FFFFFFFF is still -1 while 0x100000000 fails.
TEST(IniFile, IntegerRule) {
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
  // The text goes with each failure so the failing case is named.
  for (const IntegerCase& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.expected) << c.text;
}

TEST(IniFile, ReadsWithDefaults) {
  TempDir dir;
  const std::string path = dir.Path("a.Ini");
  WriteFile(path, "[S]\nn=0x3\nbad=abc\nflag=5\noff=0\nword=yes\n");
  const TIniFile ini(path);
  // 0x3 passes through the same integer rule as above and gives 3.
  EXPECT_EQ(ini.ReadInteger("S", "n", -1), 3);
  // A value the rule rejects and a key that is absent both give the default.
  EXPECT_EQ(ini.ReadInteger("S", "bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "none", -1), -1);
  // ReadBool takes a nonzero integer as true and 0 as false; a text that is no integer, such as
  // yes, gives whichever default is passed, as the two reads of word show.
  EXPECT_TRUE(ini.ReadBool("S", "flag", false));
  EXPECT_FALSE(ini.ReadBool("S", "off", true));
  EXPECT_TRUE(ini.ReadBool("S", "word", true));
  EXPECT_FALSE(ini.ReadBool("S", "word", false));
  EXPECT_EQ(ini.ReadString("S", "none", "dflt"), "dflt");
}

TEST(IniFile, MissingFileReadsEmptyAndComesIntoBeingOnUpdate) {
  TempDir dir;
  const std::string path = dir.Path("new.Ini");
  TIniFile ini(path);
  // Reading a file that is not there gives defaults, and the constructor creates nothing.
  EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
  EXPECT_FALSE(Exists(path));
  ini.WriteBool("S", "k", true);
  ini.WriteInteger("S", "n", -12);
  EXPECT_FALSE(Exists(path)) << "written before UpdateFile";
  ini.UpdateFile();
  // WriteBool stores true as 1, the keys come in the order written, and their section is made for
  // them.
  EXPECT_EQ(ReadFile(path), "[S]\nk=1\nn=-12\n");
}

// A second save through the same object compares with what the first one
// wrote, not with the bytes as read: going back to them writes them again.
TEST(IniFile, SecondUpdateWritesBackWhatWasRead) {
  TempDir dir;
  const std::string path = dir.Path("twice.Ini");
  WriteFile(path, "[S]\nk=0\n");
  TIniFile ini(path);
  ini.WriteBool("S", "k", true);
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[S]\nk=1\n");
  ini.WriteBool("S", "k", false);
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[S]\nk=0\n");
}

// FAIL() is reached only when UpdateFile returns; a throw skips it, and the message must then name
// the path.
void ExpectWriteFails(TIniFile& ini, const std::string& path) {
  try {
    ini.UpdateFile();
    FAIL() << "no error for " << path;
  } catch (const EIniFileError& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + path);
  }
}

// Only a regular file is the INI file: a FIFO would hang the start, a device
// would be read without end. Each is refused at once, in words of its own,
// and stays as it was.
TEST(IniFile, NoRegularFileIsRefusedAtOnce) {
  const struct {
    const char* Name;
    void (*Make)(const std::string& path);
  } cases[] = {
      {"a directory", [](const std::string& path) { ASSERT_TRUE(MakeDirectory(path)); }},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& path) { ASSERT_TRUE(Link("/dev/zero", path)); }},
      {"a link to /dev/full", [](const std::string& path) { ASSERT_TRUE(Link("/dev/full", path)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::string path = dir.Path("nudgel.Ini");
    // Make puts the non-regular entry where the INI file is expected; Link makes a symbolic link,
    // so the device cases reach /dev/zero and /dev/full through it.
    c.Make(path);
    try {
      TIniFile ini(path);
      ADD_FAILURE() << "read as a file";
    } catch (const EIniFileError& error) {
      EXPECT_EQ(error.Message(), "Unable to read " + path);
      // Reason holds the cause apart from Message, which only names the path.
      EXPECT_EQ(error.Reason, "Das ist keine reguläre Datei");
    }
    // A file that became one after it was read is not written either.
    const std::string later = dir.Path("later.Ini");
    WriteFile(later, "[S]\nk=old\n");
    TIniFile ini(later);
    // The object has already read a regular file; swapping in a non-regular entry afterwards
    // checks that UpdateFile looks at the path again before it writes.
    ASSERT_TRUE(RemoveFile(later));
    c.Make(later);
    ini.WriteString("S", "k", "new");
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "written";
    } catch (const EIniFileError& error) {
      EXPECT_EQ(error.Message(), "Unable to write to " + later);
      EXPECT_EQ(error.Reason, "Das ist keine reguläre Datei");
    }
  }
}

TEST(IniFile, ReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  const std::string path = dir.Path("ro.Ini");
  WriteFile(path, "[S]\nk=old\n");
  // Only the file is read-only, not its directory, yet the save is refused and the old bytes stay.
  SetMode(path, 0400);
  TIniFile ini(path);
  ini.WriteString("S", "k", "new");
  ExpectWriteFails(ini, path);
  EXPECT_EQ(ReadFile(path), "[S]\nk=old\n");
}

TEST(IniFile, ReadOnlyDirectoryRefusesANewFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  MakeDirectory(dir.Path("ro"));
  const std::string path = dir.Path("ro/x.Ini");
  // Mode 0500 lets the directory be searched but lets no entry be created in it.
  SetMode(dir.Path("ro"), 0500);
  TIniFile ini(path);
  ini.WriteString("S", "k", "v");
  ExpectWriteFails(ini, path);
  EXPECT_FALSE(Exists(path));
  // Gives the write bit back so the entries in the directory can be removed again.
  SetMode(dir.Path("ro"), 0700);
}

TEST(IniFile, ReadOnlyDirectoryStillLetsAWritableFileBeWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  MakeDirectory(dir.Path("ro"));
  const std::string path = dir.Path("ro/x.Ini");
  WriteFile(path, "[S]\nk=old\n");
  // No new file can be made beside x.Ini, so the save can succeed only by writing into the
  // existing file.
  SetMode(dir.Path("ro"), 0500);
  TIniFile ini(path);
  ini.WriteString("S", "k", "new");
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[S]\nk=new\n");
  SetMode(dir.Path("ro"), 0700);
}

TEST(IniFile, SymlinkStaysALinkAndPermissionsStay) {
  TempDir dir;
  const std::string target = dir.Path("real.Ini");
  const std::string link = dir.Path("link.Ini");
  WriteFile(target, "[S]\nk=old\n");
  SetMode(target, 0640);
  // Link makes link.Ini a symbolic link to real.Ini.
  ASSERT_TRUE(Link(target, link));
  TIniFile ini(link);
  ini.WriteString("S", "k", "new");
  ini.UpdateFile();
  // The save goes through the link: the link stays a link, and the target takes the new bytes and
  // keeps its 0640 mode.
  EXPECT_TRUE(IsSymLink(link));
  EXPECT_EQ(ReadFile(target), "[S]\nk=new\n");
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(IniFile, UnreadableFileIsAnErrorNotAnEmptyFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  const std::string path = dir.Path("secret.Ini");
  WriteFile(path, "[Tasks]\nTaskCount=1\n");
  // Mode 0200 allows writing but not reading, so the constructor must throw rather than go on as
  // if the file were empty.
  SetMode(path, 0200);
  EXPECT_THROW(TIniFile{path}, EIniFileError);
}

// A write never goes over what another program wrote since the read: the
// file stays as that program left it, on either way of writing it.
TEST(IniFile, AFileChangedSinceTheReadIsNotWrittenOver) {
  const struct {
    const char* name;
    // A hard link gives the file a second name, which makes the save write in place; removed
    // deletes the file instead of rewriting it.
    bool secondLink;  // written in place
    bool removed;
  } cases[] = {{"replaced", false, false}, {"in place", true, false}, {"removed", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Path("nudgel.Ini");
    WriteFile(path, "[Tasks]\nTaskCount=0\n");
    if (c.secondLink) {
      ASSERT_EQ(::link(path.c_str(), dir.Path("b").c_str()), 0);
    }
    TIniFile ini(path);
    // Straight after the read the object sees the file as it found it.
    EXPECT_FALSE(ini.ChangedOnDisk());
    const std::string theirs = "[Tasks]\nTaskCount=0\n[Fremd]\nneu=1\n";
    if (c.removed) {
      RemoveFile(path);
    } else {
      WriteFile(path, theirs);
    }
    // Rewriting and removing both count as a change.
    EXPECT_TRUE(ini.ChangedOnDisk());
    ini.WriteString("Settings", "AutoDeactivateTasks", "1");
    EXPECT_THROW(ini.UpdateFile(), EIniFileChanged);
    if (c.removed) {
      EXPECT_FALSE(Exists(path));
    } else {
      EXPECT_EQ(ReadFile(path), theirs);
    }
    // Expected entries: the file and its second name where they exist, and none for a removed file
    // without a second name.
    EXPECT_EQ(Entries(dir.Path("")).size(), c.removed ? (c.secondLink ? 1u : 0u) : (c.secondLink ? 2u : 1u))
        << "no new file, no journal left";
  }
}

}  // namespace
