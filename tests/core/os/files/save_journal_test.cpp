// The rollback journal of a save in place: whatever a save left in the file
// when it was cut short, the next reader finds the old bytes again; a torn
// journal (cut short while it was written, before the file was touched) is
// removed and the file left as it is.
#include "core/os/files/save_journal.h"
#include "core/os/files/file_replace.h"
#include "core/os/files/notices.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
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

// Longer than a block each (journal_check.h): a save cut short leaves whole blocks.
const std::string kNotes = "[Notes]\n" + std::string(1200, 'n') + "\n";
const std::string kOld = "[Tasks]\nTaskCount=1\nDate0=24.12.2026\nMessage0=alt\nEnabled0=1\n" + kNotes;
const std::string kNew = kNotes +
                         "[Tasks]\nTaskCount=2\nDate0=24.12.2026\nMessage0=neu\nEnabled0=1\nDate1=25.12.2026\n" +
                         "Message1=" + std::string(700, 'm') + "\nEnabled1=1\n";

// The journal's name beside the file: after its device and inode.
std::string JournalBeside(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return path.substr(0, path.rfind('/')) + "/.nudgel-journal-" + std::to_string(info.st_dev) + '-' +
         std::to_string(info.st_ino);
}

// What the notices were about, a line each: what happened, to which file, where it went.
std::string AllNotices() {
  std::string all;
  for (const TNotice& notice : TakeNotices()) {
    switch (notice.Kind) {
      case TNotice::TKind::InterruptedSaveKept: all += "not rolled back, changed since: "; break;
      case TNotice::TKind::JournalOfOtherVersion: all += "not rolled back, another version: "; break;
      case TNotice::TKind::ForeignJournal: all += "no journal of the user's: "; break;
      case TNotice::TKind::JournalAnyoneMayPut: all += "where anyone may put it: "; break;
      default: all += "something else: "; break;
    }
    all += notice.File + " -> " + notice.Aside + '\n';
  }
  return all;
}

// The file as the save found it, and its journal for the save of `replacement`.
struct Fixture {
  TempDir Dir;
  std::string Path = Dir.Path("nudgel.Ini");
  std::string Journal;
  explicit Fixture(const std::string& old = kOld, const std::string& replacement = kNew) {
    Write(Path, old);
    struct stat info {};
    EXPECT_EQ(::stat(Path.c_str(), &info), 0);
    Journal = WriteSaveJournal(Path, info, old, replacement, nullptr).value_or("");
    EXPECT_FALSE(Journal.empty());
    TakeNotices();
  }
};

TEST(SaveJournal, WhatACutShortSaveLeftIsRolledBack) {
  const struct {
    const char* Name;
    std::string Old, New;
    std::string Left;  // the file when the save was cut short
  } cases[] = {
      {"nothing written yet", kOld, kNew, kOld},
      {"room reserved, nothing written", kOld, kNew, kOld + std::string(kNew.size() - kOld.size(), '\0')},
      {"the first block of the new bytes", kOld, kNew,
       kNew.substr(0, 512) + kOld.substr(512) + std::string(kNew.size() - kOld.size(), '\0')},
      {"the new file whole, the journal not yet removed", kOld, kNew, kNew},
      {"shorter: the new bytes over the old tail", kNew, kOld, kOld + kNew.substr(kOld.size())},
      {"shorter: half the new bytes", kNew, kOld, kOld.substr(0, 1024) + kNew.substr(1024)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fixture f(c.Old, c.New);
    Write(f.Path, c.Left);
    std::string reason;
    EXPECT_TRUE(RecoverInterruptedSave(f.Path, &reason)) << reason;
    EXPECT_EQ(Read(f.Path), c.Old);
    EXPECT_TRUE(Others(f.Dir.Path("")).empty()) << Joined(Others(f.Dir.Path("")));
    EXPECT_TRUE(RecoverInterruptedSave(f.Path));  // once is all: the next start finds nothing
    EXPECT_EQ(Read(f.Path), c.Old);
    EXPECT_EQ(AllNotices(), "");
  }
}

TEST(SaveJournal, AFilePutBackOrEditedSinceStaysAndItsJournalIsKeptAside) {
  const struct {
    const char* Name;
    std::string Now;  // what the user made of the file since, in the same inode
  } cases[] = {
      {"a backup copied into its place", "[Tasks]\nTaskCount=1\nDate0=1.1.2027\nMessage0=Sicherung\nEnabled0=1\n"},
      {"the old bytes with one task edited", kOld.substr(0, 50) + "X" + kOld.substr(51)},
      {"the new bytes with a line added", kNew + "[Mine]\n"},
      {"cut to nothing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fixture f;
    Write(f.Path, c.Now);
    std::string reason;
    EXPECT_TRUE(RecoverInterruptedSave(f.Path, &reason)) << reason;
    EXPECT_EQ(Read(f.Path), c.Now) << "the user's file stays as it is";
    const std::string kept = f.Journal + ".file-changed-since";
    EXPECT_FALSE(Exists(f.Journal));
    EXPECT_TRUE(Exists(kept));
    EXPECT_NE(Read(kept).find(kOld), std::string::npos) << "the old bytes are kept";
    const std::string notices = AllNotices();
    EXPECT_NE(notices.find(kept), std::string::npos) << notices;
    EXPECT_NE(notices.find("not rolled back, changed since: " + f.Journal + " -> " + kept), std::string::npos)
        << notices;
    EXPECT_TRUE(RecoverInterruptedSave(f.Path));
    EXPECT_EQ(Read(f.Path), c.Now);
    EXPECT_EQ(AllNotices(), "") << "the next start finds nothing more to say";
  }
}

TEST(SaveJournal, ASecondJournalKeptAsideTakesANameOfItsOwn) {
  Fixture f;
  Write(f.Path, "eigene Datei\n");
  EXPECT_TRUE(RecoverInterruptedSave(f.Path));
  Fixture again;
  ASSERT_EQ(::rename(again.Journal.c_str(), f.Journal.c_str()), 0);
  // The second fixture's journal names the other file: it is kept too, beside the first.
  EXPECT_TRUE(RecoverInterruptedSave(f.Path));
  EXPECT_TRUE(Exists(f.Journal + ".file-changed-since"));
  EXPECT_TRUE(Exists(f.Journal + ".file-changed-since-2"));
  EXPECT_EQ(Read(f.Path), "eigene Datei\n");
  TakeNotices();
}

TEST(SaveJournal, AJournalOfAnotherFileIsNotRolledBack) {
  // Two files of the same bytes; the journal of one stands at the other's
  // name. That file holds what the journal's save would have left, and is
  // still not the journal's file.
  Fixture f;
  const std::string other = f.Dir.Path("other.Ini");
  Write(other, kNew);
  ASSERT_EQ(::rename(f.Journal.c_str(), JournalBeside(other).c_str()), 0);
  EXPECT_TRUE(RecoverInterruptedSave(other));
  EXPECT_EQ(Read(other), kNew);
  EXPECT_TRUE(Exists(JournalBeside(other) + ".file-changed-since"));
  TakeNotices();
}

TEST(SaveJournal, AJournalOfAnotherVersionIsKeptAside) {
  Fixture f;
  Write(f.Journal, "nudgel journal 1\n1-2 5 abc\nalt!!");
  Write(f.Path, kNew);
  EXPECT_TRUE(RecoverInterruptedSave(f.Path));
  EXPECT_EQ(Read(f.Path), kNew);
  EXPECT_EQ(Read(f.Journal + ".file-changed-since"), "nudgel journal 1\n1-2 5 abc\nalt!!");
  EXPECT_EQ(AllNotices(),
            "not rolled back, another version: " + f.Journal + " -> " + f.Journal + ".file-changed-since\n");
}

TEST(SaveJournal, WhatIsNoJournalOfTheUsersIsSetAsideAndBlocksNothing) {
  // A link at the journal's name, to a file it must not touch; as root also
  // a file of another user.
  TempDir dir;
  const std::string path = dir.Path("nudgel.Ini");
  const std::string victim = dir.Path("victim");
  Write(path, kOld);
  Write(victim, "unberührt\n");
  ASSERT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);  // written in place, under a journal
  const std::string journal = JournalBeside(path);
  const std::vector<std::function<void()>> plants = {
      [&] { ASSERT_EQ(::symlink(victim.c_str(), journal.c_str()), 0); },
      [&] {
        Write(journal, "nudgel journal 2\nuntergeschoben\n");
        ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
      },
  };
  for (std::size_t i = 0; i < plants.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 1 && ::geteuid() != 0) {
      std::cout << "     skipped: a file of another user needs root\n";
      continue;
    }
    plants[i]();
    TakeNotices();
    const std::string before = Read(path);
    EXPECT_TRUE(RecoverInterruptedSave(path));
    EXPECT_EQ(Read(path), before);
    EXPECT_FALSE(Exists(journal));
    EXPECT_TRUE(Exists(journal + ".not-own" + (i == 0 ? "" : "-3")));
    EXPECT_EQ(AllNotices(),
              "no journal of the user's: " + journal + " -> " + journal + ".not-own" + (i == 0 ? "" : "-3") + "\n");
    // The same at the save: what stands there is put aside, the save goes on.
    plants[i]();
    std::string reason;
    EXPECT_TRUE(ReplaceFileContents(path, kNew + std::to_string(i), &reason)) << reason;
    EXPECT_EQ(Read(path + ".second"), kNew + std::to_string(i));
    EXPECT_TRUE(Exists(journal + ".not-own" + (i == 0 ? "-2" : "-4"))) << Joined(Others(dir.Path("")));
    EXPECT_NE(AllNotices().find("no journal of the user's: " + journal + " -> "), std::string::npos);
    EXPECT_FALSE(Exists(journal)) << "the save's own journal went";
  }
  EXPECT_EQ(Read(victim), "unberührt\n");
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

TEST(SaveJournal, AJournalWhoseFileWasPutBackAsANewInodeIsKeptAsideAndSaid) {
  Fixture f;
  const std::string backup = f.Dir.Path("backup");
  Write(backup, "[Tasks]\nTaskCount=0\n");
  ASSERT_EQ(::rename(backup.c_str(), f.Path.c_str()), 0);  // the backup in the file's name, as a new inode
  EXPECT_TRUE(RecoverInterruptedSave(f.Path));
  EXPECT_EQ(Read(f.Path), "[Tasks]\nTaskCount=0\n");
  const std::string kept = f.Journal + ".file-changed-since";
  EXPECT_EQ(Others(f.Dir.Path("")), std::vector<std::string>{kept.substr(kept.rfind('/') + 1)});
  EXPECT_EQ(AllNotices(), "not rolled back, changed since: " + f.Journal + " -> " + kept + "\n");
}

TEST(SaveJournal, TheJournalOfAnotherFileOfTheDirectoryStaysForIt) {
  Fixture f;
  ASSERT_TRUE(RecoverInterruptedSave(f.Path));
  const std::string other = f.Dir.Path("other.Ini");
  Write(other, kOld);
  struct stat info {};
  ASSERT_EQ(::stat(other.c_str(), &info), 0);
  const auto journal = WriteSaveJournal(other, info, kOld, kNew, nullptr);
  ASSERT_TRUE(journal);
  EXPECT_TRUE(RecoverInterruptedSave(f.Path));
  EXPECT_TRUE(Exists(*journal)) << "its file is there: its own start rolls it back";
  EXPECT_EQ(AllNotices(), "");
}

TEST(SaveJournal, AJournalBesideAFileInADirectoryOthersMayWriteIsSetAsideUnread) {
  Fixture f;
  Write(f.Path, kNew);  // what the journal's save would have left
  ASSERT_EQ(::chmod(f.Dir.Path("").c_str(), 0777), 0);
  EXPECT_TRUE(RecoverInterruptedSave(f.Path));
  EXPECT_EQ(Read(f.Path), kNew) << "anyone may have put it there, with any old bytes";
  EXPECT_FALSE(Exists(f.Journal));
  EXPECT_TRUE(Exists(f.Journal + ".not-own"));
  EXPECT_EQ(AllNotices(), "where anyone may put it: " + f.Journal + " -> " + f.Journal + ".not-own\n");
  ASSERT_EQ(::chmod(f.Dir.Path("").c_str(), 0700), 0);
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
  const auto journal = WriteSaveJournal(path, info, kOld, kNew, nullptr);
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
