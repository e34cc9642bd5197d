/*
 * Tests where the program's INI file is found and what happens to it on the way. It stays beside
 * the executable when that directory is writable and not a system directory. Otherwise it goes to
 * the user's data directory, which gets a copy of the shipped file taken from the first readable
 * shared-defaults directory, or else from beside the executable. A parameterised table covers
 * directory and file modes for unprivileged users and root, and ProtectedInstall follows the found
 * file through EnsureDefaultFile and Save. Further tests cover the data-home and XDG_CONFIG_DIRS
 * rules, system prefixes, and a directory name that is not UTF-8.
 */
#include "core/store/ini_location.h"
#include "core/os/files/user_dirs.h"
#include "core/store/task_store.h"
#include "support/stored_rows.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// An administrator's file, with bytes a rewrite would change: a comment, a
// foreign key, CRLF line ends, Windows-1252 umlauts, no final line end.
const std::string kShipped =
    "; vom Admin\r\n[Settings]\r\nAutoDeactivateTasks=1\r\nOther=x\r\n[Tasks]\r\nTaskCount=1\r\n"
    "Date0=24.12.2026\r\nMessage0=Gr\xFC\xDF"
    "e\r\nEnabled0=1";
// A user file distinct from kShipped, so a case can tell that an existing own file was kept rather
// than overwritten by the copy.
const std::string kOwn = "[Tasks]\nTaskCount=0\n";

// Anyone runs in every process; Unprivileged cases are skipped under root and Root cases skipped
// otherwise.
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

// For example, ProtectedDirSkipsUnreadableFile: the directory is 0555 and the file beside is 0000,
// so the user's path is returned and nothing is copied there. SearchOnlyDirIsProtected: in a 0111
// directory the 0644 file can still be opened by name and is copied.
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

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class IniLocation : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    if (c.RunAs == Who::Unprivileged && geteuid() == 0) GTEST_SKIP() << "root writes every directory";
    if (c.RunAs == Who::Root && geteuid() != 0) GTEST_SKIP() << "only root writes a read-only directory";
    ASSERT_TRUE(MakePath(ExeDir()));
    if (c.Beside) {
      WriteFile(Beside(), *c.Beside);
      ASSERT_EQ(chmod(Beside().c_str(), c.BesideMode), 0);
    }
    if (c.OwnBefore) {
      ASSERT_TRUE(MakePath(UserDir()));
      WriteFile(Own(), *c.OwnBefore);
    }
    // The executable's directory is locked last, after the file beside it was written.
    ASSERT_EQ(chmod(ExeDir().c_str(), c.ExeDirMode), 0);
  }
  void TearDown() override {
    // The temporary directory goes only when its parts can be entered and changed again.
    chmod(ExeDir().c_str(), 0755);
    chmod(Beside().c_str(), 0644);
  }
  std::string ExeDir() const { return FDir.Path("usr/bin/"); }
  std::string Beside() const { return ExeDir() + "nudgel.Ini"; }
  std::string UserDir() const { return FDir.Path("home/.local/share/nudgel/"); }
  std::string Own() const { return UserDir() + "nudgel.Ini"; }
  // Unlocks first, since a 0000 file or a 0111 directory could not be read otherwise.
  std::string BesideBytes() {
    chmod(ExeDir().c_str(), 0755);
    chmod(Beside().c_str(), 0644);
    return ReadFile(Beside());
  }
  TempDir FDir;
};

TEST_P(IniLocation, FindsTheFileItMayWrite) {
  const Case& c = GetParam();
  // No shared-defaults directories are given, so only the file beside can be the source of a copy.
  const std::string found = LocateIniFile(ExeDir(), "nudgel", UserDir(), {});
  EXPECT_EQ(found, c.Expected == Found::Beside ? Beside() : Own());
  if (c.Expected == Found::Own) {
    EXPECT_TRUE(std::filesystem::is_directory(UserDir())) << "the user's directory was not made";
  }
  EXPECT_EQ(ReadFile(Own()), c.OwnAfter.value_or("<missing>"));
  // The file beside the executable stays as it was, byte for byte.
  EXPECT_EQ(BesideBytes(), c.Beside.value_or("<missing>"));
}

// Each instance is named by the case's Name, as the PrintTo above prints it.
INSTANTIATE_TEST_SUITE_P(Cases, IniLocation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.Name); });

// The user's file, once found, takes the whole start: the default file on
// a first start, the save at the close; the file beside stays untouched.
class ProtectedInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() == 0) GTEST_SKIP() << "root writes every directory";
    ASSERT_TRUE(MakePath(FDir.Path("bin")));
  }
  void TearDown() override {
    chmod(FDir.Path("bin").c_str(), 0755);
    chmod(FDir.Path("home").c_str(), 0755);
  }
  TempDir FDir;
};

// Named "other", so nudgel.Ini beside it is no source: the user's file starts as the default file
// and then holds exactly what Save wrote.
TEST_F(ProtectedInstall, FirstStartWritesTheDefaultFileToTheUsersDirectory) {
  WriteFile(FDir.Path("bin/nudgel.Ini"), kShipped);
  ASSERT_EQ(chmod(FDir.Path("bin").c_str(), 0555), 0);
  const std::string other = LocateIniFile(FDir.Path("bin/"), "other", FDir.Path("home/nudgel"), {});
  EXPECT_EQ(other, FDir.Path("home/nudgel/other.Ini"));
  EnsureDefaultFile(other);
  Save(other, true, {{"01/02/27", "Neu", true}});
  EXPECT_EQ(ReadFile(other),
            "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=1\nDate0=01/02/27\nMessage0=Neu\nEnabled0=1\n");
  EXPECT_EQ(ReadFile(FDir.Path("bin/nudgel.Ini")), kShipped);
  // Nothing is written into the locked bin directory.
  EXPECT_FALSE(Exists(FDir.Path("bin/other.Ini")));
}

// With home at 0555, home/nudgel cannot be made; locating still returns the path, and the failure
// shows up only when EnsureDefaultFile writes, as an Exception naming the file.
TEST_F(ProtectedInstall, AnUnwritableUserDirectoryIsNamedByTheFailedWrite) {
  ASSERT_EQ(chmod(FDir.Path("bin").c_str(), 0555), 0);
  ASSERT_TRUE(MakePath(FDir.Path("home")));
  ASSERT_EQ(chmod(FDir.Path("home").c_str(), 0555), 0);
  const std::string own = LocateIniFile(FDir.Path("bin/"), "nudgel", FDir.Path("home/nudgel/"), {});
  ASSERT_EQ(own, FDir.Path("home/nudgel/nudgel.Ini"));
  try {
    EnsureDefaultFile(own);
    FAIL() << "the default file was written into a directory that cannot exist";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unable to write to " + FDir.Path("home/nudgel/nudgel.Ini"));
  }
}

// Sets environment variables for one scope (nothing: unset) and puts the old values back.
class Environment {
 public:
  // Each old value is saved before the new one is set; the destructor restores them in the same
  // order.
  Environment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
    for (const auto& [name, value] : values) {
      const char* was = std::getenv(name);
      FSaved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
      Set(name, value);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : FSaved) Set(name, value);
  }

 private:
  static void Set(const char* name, const std::optional<std::string>& value) {
    // An empty optional unsets the variable; a present one, even "", sets it.
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};

TEST(UserIniDirectory, IsTheProgramsFolderInTheDataHome) {
  // The expected home for a missing or empty HOME comes from the password database entry of the
  // real user.
  const std::string userHome = getpwuid(getuid())->pw_dir;
  const struct {
    const char* Name;
    std::optional<std::string> Home, DataHome;
    std::string Expected;
  } cases[] = {
      {"an absolute data home", "/home/anna", "/tmp/some data home", "/tmp/some data home/nudgel/"},
      {"no data home", "/home/anna", std::nullopt, "/home/anna/.local/share/nudgel/"},
      {"an empty data home", "/home/anna", "", "/home/anna/.local/share/nudgel/"},
      {"a relative data home is ignored", "/home/anna", "relative/data", "/home/anna/.local/share/nudgel/"},
      {"no HOME: the user database", std::nullopt, std::nullopt, userHome + "/.local/share/nudgel/"},
      {"an empty HOME: the user database", "", std::nullopt, userHome + "/.local/share/nudgel/"},
      {"a home that is the root", "/", std::nullopt, "/.local/share/nudgel/"},
  };
  for (const auto& c : cases) {
    // A fresh Environment per case, so each case's values are undone before the next one is set.
    const Environment environment{{"HOME", c.Home}, {"XDG_DATA_HOME", c.DataHome}};
    EXPECT_EQ(UserIniDirectory(), c.Expected) << c.Name;
  }
}

// Entries are taken in order, stripped of trailing slashes, and relative or empty ones dropped;
// with none left the default /etc/xdg stands. For example, "etc:/etc/nudgel::" keeps only
// /etc/nudgel.
TEST(ConfigDirectories, AreTheSharedDefaultsByTheXdgRules) {
  const struct {
    const char* Name;
    std::optional<std::string> ConfigDirs;
    std::vector<std::string> Expected;
  } cases[] = {
      {"unset", std::nullopt, {"/etc/xdg"}},
      {"empty", "", {"/etc/xdg"}},
      {"two, in their order", "/opt/etc/xdg:/etc/xdg", {"/opt/etc/xdg", "/etc/xdg"}},
      {"trailing separators go", "/etc/xdg/:/usr/share//", {"/etc/xdg", "/usr/share"}},
      {"relative and empty entries are ignored", "etc:/etc/nudgel::", {"/etc/nudgel"}},
      {"only relative ones: the default", "etc:xdg", {"/etc/xdg"}},
  };
  for (const auto& c : cases) {
    const Environment environment{{"XDG_CONFIG_DIRS", c.ConfigDirs}};
    EXPECT_EQ(ConfigDirectories(), c.Expected) << c.Name;
  }
}

TEST(IniLocation, ADirectoryNameThatIsNotUtf8) {
  // "Müller" in Windows-1252: its byte 0xFC is no UTF-8.
  TempDir dir;
  // The path is built from raw bytes, so locating and writing must pass the name through
  // unchanged.
  const std::string exeDir = dir.Path("") + "/M\xFCller/";
  ASSERT_EQ(mkdir(exeDir.c_str(), 0755), 0);
  const std::string found = LocateIniFile(exeDir, "nudgel", dir.Path("home/"), {});
  EXPECT_EQ(found, exeDir + "nudgel.Ini");
  EnsureDefaultFile(found);
  struct stat info {};
  EXPECT_EQ(stat((exeDir + "nudgel.Ini").c_str(), &info), 0) << "the default file beside the executable";
  EXPECT_FALSE(Exists(dir.Path("home/nudgel.Ini")));
  unlink((exeDir + "nudgel.Ini").c_str());
  rmdir(exeDir.c_str());
}

// Prefixes match whole path components: /usr2 and /optional do not count, and "/" and "" are no
// system directory.
TEST(IsSystemDirectory, IsBelowTheSystemsPrefixes) {
  const struct {
    const char* Directory;
    bool Expected;
  } cases[] = {
      {"/usr/bin/", true},
      {"/usr/local/bin/", true},
      {"/usr/", true},
      {"/usr", true},
      {"/opt/nudgel/bin/", true},
      {"/opt/", true},
      {"/bin/", true},
      {"/sbin/", true},
      {"/home/anna/bin/", false},
      {"/usr2/bin/", false},
      {"/optional/", false},
      {"/binaries/", false},
      {"/home/anna/usr/bin/", false},
      {"/tmp/opt/", false},
      {"/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSystemDirectory(c.Directory), c.Expected) << c.Directory;
  }
}

// Root may write /usr/bin, and still keeps its tasks in its own directory:
// what it left there every new user would take as shipped. Whoever runs
// this, /usr/bin is only looked at.
TEST(IniLocation, ASystemDirectoryIsNeverTheFilesPlaceForAnyone) {
  TempDir dir;
  // A per-process name so the file beside cannot already exist, which the assertion below checks
  // first.
  const std::string name = "nudgel-location-test-" + std::to_string(getpid());
  ASSERT_FALSE(Exists("/usr/bin/" + name + ".Ini"));
  const std::string found = LocateIniFile("/usr/bin/", name, dir.Path("home/nudgel/"), {});
  EXPECT_EQ(found, dir.Path("home/nudgel/") + name + ".Ini");
  EXPECT_FALSE(Exists("/usr/bin/" + name + ".Ini"));
}

// A user's first start takes the administrator's tasks from the first of
// the shared defaults' directories that has a readable file, else from
// beside the executable; none of them is written.
TEST(IniLocation, ShippedTasksComeFromTheFirstSharedDefaults) {
  // A Source indexes texts; None's empty entry is never written.
  enum Source { None, First, Second, Beside };
  const struct {
    const char* Name;
    bool InFirst, FirstReadable, InSecond, InBeside;
    Source Expected;
  } cases[] = {
      {"the first directory", true, true, true, true, First},
      {"the second, where the first has none", false, true, true, true, Second},
      {"the second, where the first's cannot be read", true, false, true, false, Second},
      {"beside the executable, where no directory has one", false, true, false, true, Beside},
      {"none: the default file follows", false, true, false, false, None},
  };
  for (const auto& c : cases) {
    // Root reads a mode-0 file anyway, so the unreadable case means nothing there.
    if (!c.FirstReadable && geteuid() == 0) continue;  // root reads every file
    TempDir dir;
    const std::string bin = dir.Path("bin/"), first = dir.Path("etc/xdg"), second = dir.Path("usr/etc/xdg");
    ASSERT_TRUE(MakePath(bin) && MakePath(first + "/nudgel") && MakePath(second + "/nudgel"));
    const std::string texts[] = {"", "[Tasks]\nTaskCount=0\n; first\n", "[Tasks]\nTaskCount=0\n; second\n",
                                 "[Tasks]\nTaskCount=0\n; beside\n"};
    if (c.InFirst) WriteFile(first + "/nudgel/nudgel.Ini", texts[First]);
    if (!c.FirstReadable) {
      ASSERT_TRUE(SetMode(first + "/nudgel/nudgel.Ini", 0));
    }
    if (c.InSecond) WriteFile(second + "/nudgel/nudgel.Ini", texts[Second]);
    if (c.InBeside) WriteFile(bin + "nudgel.Ini", texts[Beside]);
    // bin is locked only after its file was written, so an unprivileged run must use the user's
    // directory.
    ASSERT_TRUE(SetMode(bin, 0555));
    const std::string found = LocateIniFile(bin, "nudgel", dir.Path("home/nudgel/"), {first, second});
    // Modes are restored at once, so the reads below and the directory's removal can reach the
    // files.
    SetMode(bin, 0755);
    SetMode(first + "/nudgel/nudgel.Ini", 0644);
    if (geteuid() == 0) {
      // Root writes bin: the file is beside the executable, as ever there.
      EXPECT_EQ(found, bin + "nudgel.Ini") << c.Name;
      continue;
    }
    EXPECT_EQ(found, dir.Path("home/nudgel/nudgel.Ini")) << c.Name;
    // For example, "the second, where the first's cannot be read": the first file exists at mode
    // 0, so the copy holds the second's text.
    EXPECT_EQ(ReadFile(found), c.Expected == None ? "<missing>" : texts[c.Expected]) << c.Name;
    // Every source is only read: each one's bytes are checked to be as written.
    EXPECT_EQ(ReadFile(first + "/nudgel/nudgel.Ini"), c.InFirst ? texts[First] : "<missing>") << c.Name;
    EXPECT_EQ(ReadFile(second + "/nudgel/nudgel.Ini"), c.InSecond ? texts[Second] : "<missing>") << c.Name;
    EXPECT_EQ(ReadFile(bin + "nudgel.Ini"), c.InBeside ? texts[Beside] : "<missing>") << c.Name;
  }
}

}  // namespace
