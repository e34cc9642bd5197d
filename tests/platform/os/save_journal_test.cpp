// The rollback journal of a save in place: whatever a save left in the file
// when it was cut short, the next reader finds the old bytes again; a torn
// journal (cut short while it was written, before the file was touched) is
// removed and the file left as it is.
#include "platform/os/save_journal.h"
#include "platform/os/file_replace.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every file of the directory but the INI file.
std::vector<std::string> Others(const std::string& dir) {
  std::vector<std::string> names = Entries(dir);
  std::erase(names, "nudgel.Ini");
  return names;
}

const std::string kOld = "[Tasks]\nTaskCount=1\nDate0=24.12.2026\nMessage0=alt\nEnabled0=1\n[Notes]\nn=alter Rest\n";
const std::string kNew = "[Notes]\nn=alter Rest\n[Tasks]\nTaskCount=2\nDate0=24.12.2026\nMessage0=neu\n";

struct Fixture {
  TempDir Dir;
  std::string Path = Dir.Path("nudgel.Ini");
  std::string Journal;
  Fixture() {
    Write(Path, kOld);
    struct stat info {};
    EXPECT_EQ(::stat(Path.c_str(), &info), 0);
    Journal = WriteSaveJournal(Path, info, kOld, nullptr).value_or("");
    EXPECT_FALSE(Journal.empty());
  }
};

TEST(SaveJournal, WhatACutShortSaveLeftIsRolledBack) {
  const struct {
    const char* Name;
    std::string Left;  // the file when the save was cut short
  } cases[] = {
      {"nothing written yet", kOld},
      {"the new bytes over the old tail", kNew + kOld.substr(kNew.size())},
      {"room reserved, nothing written", kOld + std::string(40, '\0')},
      {"half the new bytes", kNew.substr(0, 20) + kOld.substr(20)},
      {"the new file whole, the journal not yet removed", kNew},
      {"cut to nothing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fixture f;
    Write(f.Path, c.Left);
    std::string reason;
    EXPECT_TRUE(RecoverInterruptedSave(f.Path, &reason)) << reason;
    EXPECT_EQ(Read(f.Path), kOld);
    EXPECT_TRUE(Others(f.Dir.Path("")).empty()) << Joined(Others(f.Dir.Path("")));
    EXPECT_TRUE(RecoverInterruptedSave(f.Path));  // once is all: the next start finds nothing
    EXPECT_EQ(Read(f.Path), kOld);
  }
}

TEST(SaveJournal, ATornJournalIsRemovedAndTheFileLeft) {
  const struct {
    const char* Name;
    void (*Tear)(std::string& journal);
  } cases[] = {
      {"cut in its header", [](std::string& j) { j.resize(10); }},
      {"cut in the old bytes", [](std::string& j) { j.resize(j.size() - 5); }},
      {"a byte of the old bytes wrong", [](std::string& j) { j.back() ^= 1; }},
      {"empty", [](std::string& j) { j.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fixture f;
    std::string journal = Read(f.Journal);
    c.Tear(journal);
    Write(f.Journal, journal);
    Write(f.Path, kNew);
    EXPECT_TRUE(RecoverInterruptedSave(f.Path));
    EXPECT_EQ(Read(f.Path), kNew);  // as it is: nothing of a torn journal goes into the file
    EXPECT_TRUE(Others(f.Dir.Path("")).empty());
  }
}

TEST(SaveJournal, ADirectoryOthersMayWriteKeepsNoJournal) {
  // The journal's name is known in advance: where anyone may put names it
  // goes to the user's state directory instead.
  TempDir state, shared;
  ASSERT_EQ(::chmod(shared.Path("").c_str(), 01777), 0);
  const std::string path = shared.Path("nudgel.Ini");
  Write(path, kOld);
  ::setenv("XDG_STATE_HOME", state.Path("").c_str(), 1);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  const auto journal = WriteSaveJournal(path, info, kOld, nullptr);
  ASSERT_TRUE(journal);
  EXPECT_TRUE(journal->starts_with(state.Path("") + "/nudgel/")) << *journal;
  Write(path, kNew);
  EXPECT_TRUE(RecoverInterruptedSave(path));
  EXPECT_EQ(Read(path), kOld);
  EXPECT_FALSE(Exists(*journal));
  ::unsetenv("XDG_STATE_HOME");
}

TEST(SaveJournal, ASaveInPlaceLeavesNoJournal) {
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini");
  Write(path, kOld);
  ASSERT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);  // written in place
  EXPECT_TRUE(ReplaceFileContents(path, kNew));
  EXPECT_EQ(Read(path + ".second"), kNew);
  EXPECT_EQ(Others(dir.Path("")), std::vector<std::string>{"nudgel.Ini.second"});
}

}  // namespace
