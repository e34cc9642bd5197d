/*
 * Tests ProfileFile in memory only. Parse takes raw file bytes, Write, EraseSection and Read work
 * on the parsed lines, and Serialize gives bytes back. The tables fix the rules. Untouched lines
 * come out byte for byte, and names match without regard to case. Line-break style, byte-order
 * mark and Windows-1252 are kept as found, unless a value needs UTF-8. Values are quoted where
 * needed so they read back exactly. Keys are passed as bytes, so QString names go through Bytes
 * first.
 */
#include "platform/ini/profile_file.h"
#include "support/profile_entries.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

// Key names are UTF-8 bytes, as QString::toStdString gives them.
std::string Bytes(const QString& s) { return s.toStdString(); }

// A file's bytes before an edit and the exact bytes expected after it.
struct EditCase {
  const char* name;
  std::string before;
  std::function<void(ProfileFile&)> edit;
  std::string after;
};

// A replaced key takes the case it was written with and keeps its line. A new key goes before the
// blank line ending its section. A missing final break is added before new lines, in the file's
// own break style. Erasing removes every copy of the section, matched without case, with its
// comments. Each CR or LF in a value becomes one blank, so "\r\n" gives two and no value can start
// a section.
const EditCase kEdits[] = {
    {"replaced key keeps its place, foreign lines stay",
     "; my notes\n[Settings]\nFoo = bar \nAutoDeactivateTasks=0\n\n[Other]\nx=1\n",
     [](ProfileFile& f) { f.Write("settings", "autodeactivatetasks", "1"); },
     "; my notes\n[Settings]\nFoo = bar \nautodeactivatetasks=1\n\n[Other]\nx=1\n"},
    {"new key goes after the section's last line, before its blank separator", "[Settings]\nFoo=bar\n\n[Other]\nx=1\n",
     [](ProfileFile& f) { f.Write("Settings", "New", "v"); }, "[Settings]\nFoo=bar\nNew=v\n\n[Other]\nx=1\n"},
    {"new section at the end of a file without a final line break", "[Other]\nx=1",
     [](ProfileFile& f) { f.Write("Tasks", "TaskCount", "0"); }, "[Other]\nx=1\n[Tasks]\nTaskCount=0\n"},
    {"new file", "", [](ProfileFile& f) { f.Write("Tasks", "Date0", "1.11.98"); }, "[Tasks]\nDate0=1.11.98\n"},
    {"CRLF file keeps CRLF", "[A]\r\nx=1\r\n", [](ProfileFile& f) { f.Write("B", "y", "2"); },
     "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
    {"CR-only file keeps CR", "[A]\rx=1\r", [](ProfileFile& f) { f.Write("A", "y", "2"); }, "[A]\rx=1\ry=2\r"},
    {"erase removes every copy of the section with its lines",
     "[Tasks]\nTaskCount=1\n; gone\n[Keep]\nk=v\n[tasks]\nDate0=x\n", [](ProfileFile& f) { f.EraseSection("TASKS"); },
     "[Keep]\nk=v\n"},
    {"byte-order mark is kept", "\xEF\xBB\xBF[A]\nx=1\n", [](ProfileFile& f) { f.Write("A", "x", "2"); },
     "\xEF\xBB\xBF[A]\nx=2\n"},
    {"line breaks in a value become blanks", "", [](ProfileFile& f) { f.Write("A", "m", "one\r\n[Evil]\nx=1"); },
     "[A]\nm=one  [Evil] x=1\n"},
    {"blanks at the ends and quote pairs are protected by quotes", "",
     [](ProfileFile& f) {
       // A value with blanks at either end, or wrapped in one matching pair of quotes, is put in
       // double quotes. Read then strips only that added pair. "\"half" has no pair and stays as
       // it is.
       f.Write("A", "a", " lead");
       f.Write("A", "b", "trail\t");
       f.Write("A", "c", "\"quoted\"");
       f.Write("A", "d", "'x'");
       f.Write("A", "e", "\"half");
     },
     "[A]\na=\" lead\"\nb=\"trail\t\"\nc=\"\"quoted\"\"\nd=\"'x'\"\ne=\"half\n"},
    {"Windows-1252 file stays Windows-1252 where the value fits", "[A]\nm=Gr\xFC\xDF\n",
     [](ProfileFile& f) { f.Write("A", "n", QString::fromUtf8("Bär")); }, "[A]\nm=Gr\xFC\xDF\nn=B\xE4r\n"},
    {"Windows-1252 file becomes UTF-8 for a value it cannot hold", "[A]\nm=Gr\xFC\xDF\n",
     [](ProfileFile& f) { f.Write("A", "n", QString::fromUtf8("€ ☃")); },
     "[A]\nm=Gr\xC3\xBC\xC3\x9F\nn=\xE2\x82\xAC \xE2\x98\x83\n"},
    {"Windows-1252 file that lost its last non-UTF-8 byte is written as UTF-8",
     "[A]\nm=M\xFCller\n[B]\nn=\xC3\xA4-Test\n", [](ProfileFile& f) { f.EraseSection("A"); },
     "[B]\nn=\xC3\x83\xC2\xA4-Test\n"},
    {"keys outside any section are kept and not seen", "stray=1\n[A]\nx=1\n",
     [](ProfileFile& f) { f.Write("A", "stray", "2"); }, "stray=1\n[A]\nx=1\nstray=2\n"},
};

// Each case parses its bytes, applies its edit and compares the whole serialized file.
TEST(ProfileFile, EditsLeaveEverythingElseByteForByte) {
  for (const EditCase& c : kEdits) {
    ProfileFile file = ProfileFile::Parse(c.before);
    c.edit(file);
    EXPECT_EQ(file.Serialize(), c.after) << c.name;
  }
}

// No edit means no change. This holds even for NUL bytes, bytes that are not UTF-8, an unclosed
// "[A", lines without "=" and CR-only breaks. The length is given with sizeof minus one so the
// embedded NUL stays in the string.
TEST(ProfileFile, UnchangedFileSerialisesToItsOwnBytes) {
  for (const std::string& bytes :
       {std::string("\xEF\xBB\xBF;c\r\n[A]\r\n  x = 1 \r\n\r\n[B]\nno equals\n=novalue\n"), std::string("[A]\rx=1"),
        std::string("junk\0bytes\n[A\nx=\xFF\xFE\n", sizeof "junk\0bytes\n[A\nx=\xFF\xFE\n" - 1),
        std::string("\n\n\n")}) {
    EXPECT_EQ(ProfileFile::Parse(bytes).Serialize(), bytes);
  }
}

// An empty expected value means Read finds no such key.
struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  std::optional<QString> expected;
};

// Only one pair of quotes is stripped, so "''x''" reads as "'x'". For duplicate keys the first
// wins. Duplicate sections are searched in file order, so the later "[a]" supplies k because the
// first "[A]" lacks it. In the Windows-1252 case, byte 0x80 reads as the euro sign.
const ReadCase kReads[] = {
    {"names match without regard to case", "[TASKS]\nTASKCOUNT=3\n", "Tasks", "TaskCount", QString("3")},
    {"blanks around key and value are dropped", "[A]\n  key  =  some value  \n", "A", "key", QString("some value")},
    {"one pair of double quotes is stripped", "[A]\nk=\"  x  \"\n", "A", "k", QString("  x  ")},
    {"one pair of single quotes is stripped", "[A]\nk=''x''\n", "A", "k", QString("'x'")},
    {"unmatched quotes stay", "[A]\nk=\"x'\n", "A", "k", QString("\"x'")},
    {"first of duplicate keys wins", "[A]\nk=1\nk=2\n", "A", "k", QString("1")},
    {"duplicate sections are searched in order", "[A]\nx=1\n[B]\n[a]\nk=2\n", "A", "k", QString("2")},
    {"missing key", "[A]\nx=1\n", "A", "y", std::nullopt},
    {"key in another section", "[A]\nx=1\n", "B", "x", std::nullopt},
    {"comment is no key", "[A]\n;k=1\n", "A", ";k", std::nullopt},
    {"empty value", "[A]\nk=\n", "A", "k", QString("")},
    {"CRLF", "[A]\r\nk=v\r\n", "A", "k", QString("v")},
    {"CR only", "[A]\rk=v\rj=w", "A", "j", QString("w")},
    {"UTF-8", "[A]\nk=Grüße\n", "A", "k", QString::fromUtf8("Grüße")},
    {"Windows-1252", "[A]\nk=Gr\xFC\xDF\x65 \x80\n", "A", "k", QString::fromUtf8("Grüße €")},
    {"byte-order mark", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", QString("v")},
    {"a long value reads back whole", "[A]\nk=" + std::string(5000, 'x') + "\n", "A", "k", QString(5000, 'x')},
};

TEST(ProfileFile, ReadsValuesByTheFileRules) {
  for (const ReadCase& c : kReads) {
    EXPECT_EQ(ProfileFile::Parse(c.file).Read(c.section, c.key), c.expected) << c.name;
  }
}

// Each value risks being misread: blanks at the ends, quotes, "=", a section header, a leading ";"
// or nothing at all.
TEST(ProfileFile, WrittenValuesReadBackExactly) {
  const QString values[] = {" a ", "\"q\"", "'", "\"", "x=y", "tab\t", "", "Ümlaut ß", "[not a section]", ";x"};
  ProfileFile file;
  for (int i = 0; i < int(std::size(values)); ++i) file.Write("S", Bytes(QString("k%1").arg(i)), values[i]);
  const ProfileFile again = ProfileFile::Parse(file.Serialize());
  for (int i = 0; i < int(std::size(values)); ++i)
    EXPECT_EQ(again.Read("S", Bytes(QString("k%1").arg(i))), values[i]) << i;
}

// 5000 writes, then one more for the same key in other letter case. It must replace Date17, not
// add a key, so the count stays 5000.
TEST(ProfileFile, LargeSectionsFindEveryKeyAfterManyWrites) {
  ProfileFile file;
  for (int i = 0; i < 5000; ++i) file.Write("Tasks", Bytes(QString("Date%1").arg(i)), QString::number(i));
  file.Write("tasks", "date17", "changed");
  ProfileFile again = ProfileFile::Parse(file.Serialize());
  for (int i = 0; i < 5000; i += 499)
    EXPECT_EQ(again.Read("Tasks", Bytes(QString("DATE%1").arg(i))), i == 17 ? "changed" : QString::number(i));
  // The changed key, read in yet another case.
  EXPECT_EQ(again.Read("Tasks", "date17"), "changed");
  EXPECT_EQ(KeyCount(again, "Tasks"), 5000u);
}

// 100 keys and then "K5", which differs from k5 only in case. The earlier k5 must still win.
TEST(ProfileFile, DuplicateKeysInALargeSectionStillGiveTheFirst) {
  std::string text = "[A]\n";
  for (int i = 0; i < 100; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  text += "K5=late\n";
  EXPECT_EQ(ProfileFile::Parse(text).Read("A", "k5"), "5");
}

}  // namespace
