/*
 * Checks the small string and path helpers: blank stripping, trailing-slash adding, extension-free
 * file names, and the directory of the running executable.
 */
#include "core/tools/tools.h"

#include "core/os/files/directories.h"

#include <gtest/gtest.h>

namespace {

TEST(Tools, StripBlanksRemovesOnlyBlanks) {
  EXPECT_EQ(StripBlanks("  a b  c "), "abc");
  EXPECT_EQ(StripBlanks("   "), "");
  // Only the plain space counts as a blank, so a tab or a no-break space (U+00A0) stays.
  EXPECT_EQ(StripBlanks("\t"), "\t");
  EXPECT_EQ(StripBlanks(" \u00a0 "), "\u00a0");
}

TEST(Tools, AddBackslash) {
  // An empty path gets no slash.
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("/opt/nudgel"), "/opt/nudgel/");
  EXPECT_EQ(AddBackslash("/opt/nudgel/"), "/opt/nudgel/");
}

TEST(Tools, FileNameNoExt) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {{"/usr/bin/nudgel", "nudgel"},  {"/opt/Nudgel32.exe", "Nudgel32"},    {"/opt/my.tools/nudgel", "nudgel"},
               {"nudgel.bin.x", "nudgel.bin"}, {"relative/dir/nudgel.sh", "nudgel"}, {"", ""}};
  // Only a dot in the last path part starts an extension, and only the last such dot. So
  // "nudgel.bin.x" keeps "nudgel.bin", and the dot in "my.tools" is ignored.
  for (const auto& c : cases) EXPECT_EQ(FileNameNoExt(c.path), c.name) << c.path;
}

TEST(Tools, GetExeDirIsTheDirectoryOfThisTest) {
  const std::string dir = GetExeDir();
  EXPECT_TRUE(dir.ends_with('/'));
  // The test binary is expected to be named tools_tests and to sit in the returned directory.
  EXPECT_TRUE(IsFile(dir + "tools_tests")) << dir;
}

}  // namespace
