/*
 * Tests ProfileFile, the in-memory form of an INI file: Parse takes raw bytes, Read looks values
 * up, Write, EraseSection and the SectionWriter from ReplaceSection edit it, and Serialize gives
 * bytes back. Most tests parse, edit, serialize and compare byte for byte, so untouched lines,
 * line ends, marks, UTF-16 form and each value's character set must come out as read. Reads match
 * names without regard to case and take the first copy of a duplicated key or section. A committed
 * SectionWriter must give the bytes that EraseSection plus one Write per key would.
 */
#include "core/ini/profile_file.h"
#include "support/profile_entries.h"

#include <gtest/gtest.h>

namespace {

// A literal with its NUL bytes (UTF-16 text has many).
template <std::size_t N>
std::string Raw(const char (&bytes)[N]) {
  // N - 1 drops the NUL the literal ends with, and the length form of the constructor keeps the
  // NULs inside it, where a plain C string would stop at the first.
  return std::string(bytes, N - 1);
}

// Bytes to parse, an edit to apply, and the exact bytes Serialize must give afterwards.
struct EditCase {
  const char* name;
  std::string before;
  std::function<void(ProfileFile&)> edit;
  std::string after;
};

// From the cases: Write replaces a key's line where it stands, with the key spelled as now given,
// and puts a new key after its section's last non-blank line. A new section goes at the end, after
// a line break is added to an unterminated last line. New lines take the file's line end,
// byte-order mark and UTF-16 byte order. Line breaks in a value become blanks, so a value cannot
// start a line of its own, and a value with blanks at its ends or matching quotes round it is
// wrapped in double quotes.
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
    {"erase removes the section's first copy with its lines",
     "[Tasks]\nTaskCount=1\n; gone\n[Keep]\nk=v\n[tasks]\nDate0=x\n", [](ProfileFile& f) { f.EraseSection("TASKS"); },
     "[Keep]\nk=v\n[tasks]\nDate0=x\n"},
    {"a duplicated section: writes go to its first copy only", "[S]\nA=1\n\n[S]\nB=2\nAuto=0\n",
     [](ProfileFile& f) {
       // The first copy of [S] has no Auto, so the key is added there, while the second copy's
       // Auto=0 is left alone.
       f.Write("S", "Auto", "1");
       f.Write("S", "A", "3");
     },
     "[S]\nA=3\nAuto=1\n\n[S]\nB=2\nAuto=0\n"},
    {"after erasing the first copy the next one takes the writes",
     "[Tasks]\nTaskCount=1\nDate0=a\n[Other]\nx=1\n[tasks]\nTaskCount=2\nDate1=b\nEnabled0=0\n",
     [](ProfileFile& f) {
       // Only the first copy, [Tasks], goes with its lines; [tasks] then counts as the first copy,
       // so TaskCount and Enabled0 are replaced in place and Date0 is added after its last line.
       f.EraseSection("Tasks");
       f.Write("Tasks", "TaskCount", "1");
       f.Write("Tasks", "Date0", "d0");
       f.Write("Tasks", "Enabled0", "1");
     },
     "[Other]\nx=1\n[tasks]\nTaskCount=1\nDate1=b\nEnabled0=1\nDate0=d0\n"},
    {"the section writer, after erasing the first copy, writes into the next",
     "[Tasks]\nTaskCount=1\nDate0=a\n[Other]\nx=1\n[tasks]\nTaskCount=2\nDate1=b\nEnabled0=0\n",
     [](ProfileFile& f) {
       // The writer leaves keys it is not given, such as Date1, in place and ends with the same
       // bytes as the key-by-key edit in the case above.
       ProfileFile::SectionWriter w = f.ReplaceSection("Tasks");
       w.Add("TaskCount", "1");
       w.Add("Date0", "d0");
       w.Add("Message0", "m0");
       w.Add("Enabled0", "1");
       // Nothing reaches the file before Commit, as the test further down shows.
       w.Commit();
     },
     "[Other]\nx=1\n[tasks]\nTaskCount=1\nDate1=b\nEnabled0=1\nDate0=d0\nMessage0=m0\n"},
    {"UTF-16LE with its mark stays UTF-16LE", Raw("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0\xE4\0\r\0\n\0"),
     [](ProfileFile& f) { f.Write("A", "n", "€"); },
     Raw("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0\xE4\0\r\0\n\0n\0=\0\xAC\x20\r\0\n\0")},
    {"UTF-16BE with its mark stays UTF-16BE", Raw("\xFE\xFF\0[\0A\0]\0\n\0x\0=\0\xE4\0\n"),
     [](ProfileFile& f) { f.Write("A", "n", "😀"); },
     Raw("\xFE\xFF\0[\0A\0]\0\n\0x\0=\0\xE4\0\n\0n\0=\xD8\x3D\xDE\x00\0\n")},
    {"a value beginning with U+FEFF is written whole", "", [](ProfileFile& f) { f.Write("A", "m", "\xEF\xBB\xBFx"); },
     "[A]\nm=\xEF\xBB\xBFx\n"},
    {"byte-order mark is kept", "\xEF\xBB\xBF[A]\nx=1\n", [](ProfileFile& f) { f.Write("A", "x", "2"); },
     "\xEF\xBB\xBF[A]\nx=2\n"},
    {"line breaks in a value become blanks", "", [](ProfileFile& f) { f.Write("A", "m", "one\r\n[Evil]\nx=1"); },
     "[A]\nm=one  [Evil] x=1\n"},
    {"blanks at the ends and quote pairs are protected by quotes", "",
     [](ProfileFile& f) {
       f.Write("A", "a", " lead");
       f.Write("A", "b", "trail\t");
       f.Write("A", "c", "\"quoted\"");
       f.Write("A", "d", "'x'");
       f.Write("A", "e", "\"half");
     },
     "[A]\na=\" lead\"\nb=\"trail\t\"\nc=\"\"quoted\"\"\nd=\"'x'\"\ne=\"half\n"},
    {"Windows-1252 file stays Windows-1252 where the value fits", "[A]\nm=Gr\xFC\xDF\n",
     [](ProfileFile& f) { f.Write("A", "n", "Bär"); }, "[A]\nm=Gr\xFC\xDF\nn=B\xE4r\n"},
    {"a value Windows-1252 cannot hold goes in UTF-8, the others keep their bytes", "[A]\nm=Gr\xFC\xDF\n",
     [](ProfileFile& f) { f.Write("A", "n", "€ ☃"); }, "[A]\nm=Gr\xFC\xDF\nn=\xE2\x82\xAC \xE2\x98\x83\n"},
    {"a UTF-8 value beside a Windows-1252 one keeps its bytes when the other goes",
     "[A]\nm=M\xFCller\n[B]\nn=\xC3\xA4-Test\n", [](ProfileFile& f) { f.EraseSection("A"); }, "[B]\nn=\xC3\xA4-Test\n"},
    {"UTF-8 with a stray byte elsewhere: a new value goes in UTF-8",
     "[A]\nm=Gr\xC3\xBC\xC3\x9F"
     "e\nj=\xFF\n",
     [](ProfileFile& f) { f.Write("A", "n", "Bär"); },
     "[A]\nm=Gr\xC3\xBC\xC3\x9F"
     "e\nj=\xFF\nn=B\xC3\xA4r\n"},
    {"a value read as Windows-1252, written again unchanged, keeps its bytes",
     "[A]\nm=Gr\xC3\xBC\xC3\x9F"
     "e\nj=\xFF\n",
     [](ProfileFile& f) { f.Write("A", "k", "ÿ"); },
     "[A]\nm=Gr\xC3\xBC\xC3\x9F"
     "e\nj=\xFF\nk=\xFF\n"},
    {"keys outside any section are kept and not seen", "stray=1\n[A]\nx=1\n",
     [](ProfileFile& f) { f.Write("A", "stray", "2"); }, "stray=1\n[A]\nx=1\nstray=2\n"},
};

// Each edit case: parse the before bytes, run the edit, and the serialized bytes must equal after
// exactly.
TEST(ProfileFile, EditsLeaveEverythingElseByteForByte) {
  for (const EditCase& c : kEdits) {
    ProfileFile file = ProfileFile::Parse(c.before);
    c.edit(file);
    EXPECT_EQ(file.Serialize(), c.after) << c.name;
  }
}

// Bytes no edit touches must come back unchanged, even when they hold NULs, an unclosed bracket,
// invalid UTF-8, lines without a key, lone surrogates, an odd UTF-16 length or nothing but a mark.
TEST(ProfileFile, UnchangedFileSerialisesToItsOwnBytes) {
  for (const std::string& bytes :
       {std::string("\xEF\xBB\xBF;c\r\n[A]\r\n  x = 1 \r\n\r\n[B]\nno equals\n=novalue\n"), std::string("[A]\rx=1"),
        std::string("junk\0bytes\n[A\nx=\xFF\xFE\n", sizeof "junk\0bytes\n[A\nx=\xFF\xFE\n" - 1), std::string("\n\n\n"),
        Raw("\xFF\xFE[\0A\0]\0\n\0x\0"),
        Raw("\xFE\xFF\0[\xD8\x00\0]\xDC\x00\xD8\x3D\xDE\x00\x01"),  // lone surrogates, odd length
        Raw("\xFF\xFE")}) {
    // Parse and Serialize alone must be an identity on each of these inputs.
    EXPECT_EQ(ProfileFile::Parse(bytes).Serialize(), bytes);
  }
}

// A lookup and its result; std::nullopt means the key is not found.
struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

// Reading rules from the cases: blanks round key and value are dropped, then one pair of matching
// double or single quotes is stripped; a comment line gives no key; only the first copy of a
// section is searched, so a key found only in a later copy reads as missing. UTF-16 is read by its
// mark, and a U+FEFF at the start of a value stays part of it. Each value is read as UTF-8 where
// it is valid and as Windows-1252 otherwise, so one stray byte changes only its own value.
const ReadCase kReads[] = {
    {"names match without regard to case", "[TASKS]\nTASKCOUNT=3\n", "Tasks", "TaskCount", "3"},
    {"blanks around key and value are dropped", "[A]\n  key  =  some value  \n", "A", "key", "some value"},
    {"one pair of double quotes is stripped", "[A]\nk=\"  x  \"\n", "A", "k", "  x  "},
    {"one pair of single quotes is stripped", "[A]\nk=''x''\n", "A", "k", "'x'"},
    {"unmatched quotes stay", "[A]\nk=\"x'\n", "A", "k", "\"x'"},
    {"first of duplicate keys wins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
    {"a duplicated section is read from its first copy", "[A]\nx=1\n[B]\n[a]\nk=2\n", "A", "k", std::nullopt},
    {"a duplicated section's first copy wins", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
    {"a value beginning with U+FEFF keeps it", "[A]\nk=\xEF\xBB\xBF[x]\n", "A", "k", "\xEF\xBB\xBF[x]"},
    {"two U+FEFF in front", "[A]\nk=\xEF\xBB\xBF\xEF\xBB\xBFx\n", "A", "k", "\xEF\xBB\xBF\xEF\xBB\xBFx"},
    {"UTF-16LE", Raw("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xE4\0\xAC\x20\n\0"), "A", "k", "ä€"},
    {"UTF-16BE", Raw("\xFE\xFF\0[\0A\0]\0\n\0k\0=\0\xE4\x20\xAC\0\n"), "A", "k", "ä€"},
    {"UTF-16LE, a value beginning with U+FEFF", Raw("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xFF\xFEx\0"), "A", "k",
     "\xEF\xBB\xBFx"},
    {"missing key", "[A]\nx=1\n", "A", "y", std::nullopt},
    {"key in another section", "[A]\nx=1\n", "B", "x", std::nullopt},
    {"comment is no key", "[A]\n;k=1\n", "A", ";k", std::nullopt},
    {"empty value", "[A]\nk=\n", "A", "k", ""},
    {"CRLF", "[A]\r\nk=v\r\n", "A", "k", "v"},
    {"CR only", "[A]\rk=v\rj=w", "A", "j", "w"},
    {"UTF-8", "[A]\nk=Grüße\n", "A", "k", "Grüße"},
    {"Windows-1252", "[A]\nk=Gr\xFC\xDF\x65 \x80\n", "A", "k", "Grüße €"},
    {"UTF-8 beside a stray byte",
     "[A]\nk=Gr\xC3\xBC\xC3\x9F"
     "e aus M\xC3\xBCnchen\nj=\xFF\n",
     "A", "k", "Grüße aus München"},
    {"the stray byte's own value",
     "[A]\nk=Gr\xC3\xBC\xC3\x9F"
     "e\nj=x\xFF\n",
     "A", "j", "xÿ"},
    {"byte-order mark", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
    {"a long value reads back whole", "[A]\nk=" + std::string(5000, 'x') + "\n", "A", "k", std::string(5000, 'x')},
};

// Each read case parses the file and compares one lookup with the expected value.
TEST(ProfileFile, ReadsValuesByTheFileRules) {
  for (const ReadCase& c : kReads) {
    EXPECT_EQ(ProfileFile::Parse(c.file).Read(c.section, c.key), c.expected) << c.name;
  }
}

// Values that reading would otherwise change (edge blanks, quotes, an equals sign, a leading
// bracket or semicolon) must come back unchanged after Write, Serialize and Parse.
TEST(ProfileFile, WrittenValuesReadBackExactly) {
  const std::string values[] = {" a ", "\"q\"", "'", "\"", "x=y", "tab\t", "", "Ümlaut ß", "[not a section]", ";x"};
  ProfileFile file;
  // Keys k0 to k9 in one section, one per value, so each value is checked on its own.
  for (int i = 0; i < int(std::size(values)); ++i) file.Write("S", "k" + std::to_string(i), values[i]);
  const ProfileFile again = ProfileFile::Parse(file.Serialize());
  for (int i = 0; i < int(std::size(values)); ++i) EXPECT_EQ(again.Read("S", "k" + std::to_string(i)), values[i]) << i;
}

// 5000 keys in one section, enough that a slow or broken lookup after many writes would show.
TEST(ProfileFile, LargeSectionsFindEveryKeyAfterManyWrites) {
  ProfileFile file;
  for (int i = 0; i < 5000; ++i) file.Write("Tasks", "Date" + std::to_string(i), std::to_string(i));
  // A name differing only in case must replace Date17, not add a key beside it.
  file.Write("tasks", "date17", "changed");
  ProfileFile again = ProfileFile::Parse(file.Serialize());
  for (int i = 0; i < 5000; i += 499)
    EXPECT_EQ(again.Read("Tasks", "DATE" + std::to_string(i)), i == 17 ? "changed" : std::to_string(i));
  EXPECT_EQ(again.Read("Tasks", "date17"), "changed");
  // Still 5000 keys, so the case-changed write did not add one.
  EXPECT_EQ(KeyCount(again, "Tasks"), 5000u);
}

// A hundred keys and a late duplicate: the first, k5=5, must still win over K5=late.
TEST(ProfileFile, DuplicateKeysInALargeSectionStillGiveTheFirst) {
  std::string text = "[A]\n";
  for (int i = 0; i < 100; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  text += "K5=late\n";
  EXPECT_EQ(ProfileFile::Parse(text).Read("A", "k5"), "5");
}

}  // namespace

namespace {

// The section writer's keys, as (key, value) pairs in UTF-8.
using Keys = std::vector<std::pair<std::string, std::string>>;

// Parses the bytes, replaces [Tasks] through a SectionWriter with the given keys in order,
// commits, and serializes.
std::string WrittenBySectionWriter(const std::string& before, const Keys& keys) {
  ProfileFile file = ProfileFile::Parse(before);
  ProfileFile::SectionWriter writer = file.ReplaceSection("Tasks");
  for (const auto& [key, value] : keys) writer.Add(key, value);
  writer.Commit();
  return file.Serialize();
}

// A section written again with the values it holds is the same bytes;
// where an old line only begins like the new one, the new line is written
// whole, with its line end, also as the file's last line.
TEST(ProfileFile, SectionWriterComparesWholeLines) {
  // TaskCount=10 begins with TaskCount=1, so a comparison of the first bytes alone would keep the
  // stray 0; the expected output has it gone.
  const struct {
    const char* Name;
    std::string Before;
    Keys Added;
    std::string After;
  } cases[] = {
      {"the same lines",
       "[Tasks]\nTaskCount=1\nEnabled0=1\n",
       {{"TaskCount", "1"}, {"Enabled0", "1"}},
       "[Tasks]\nTaskCount=1\nEnabled0=1\n"},
      {"an old value that goes on, the file's last line",
       "[Tasks]\nTaskCount=10\n",
       {{"TaskCount", "1"}},
       "[Tasks]\nTaskCount=1\n"},
      {"an old value that goes on",
       "[Tasks]\nTaskCount=1\nEnabled0=10\n",
       {{"TaskCount", "1"}, {"Enabled0", "1"}},
       "[Tasks]\nTaskCount=1\nEnabled0=1\n"},
      {"an old value that goes on, CRLF",
       "[Tasks]\r\nTaskCount=1\r\nEnabled0=1x\r\n",
       {{"TaskCount", "1"}, {"Enabled0", "1"}},
       "[Tasks]\r\nTaskCount=1\r\nEnabled0=1\r\n"},
  };
  // Each case compares the writer's bytes with the expected file.
  for (const auto& c : cases) EXPECT_EQ(WrittenBySectionWriter(c.Before, c.Added), c.After) << c.Name;
}

// Into a second copy of the section the writer puts its keys as key writes
// would, one by one, but in one pass over the copy.
TEST(ProfileFile, SectionWriterIntoACopyWritesAsKeyWritesWould) {
  // Second copies with a comment, blank lines, a key in other case, a duplicated key, a last line
  // without a line end, and CRLF ends.
  const std::string files[] = {
      "[Tasks]\nTaskCount=1\n[tasks]\nTaskCount=5\n; note\nDATE0=old\nother=x\n\n\n[After]\nk=v\n",
      "[Tasks]\n[Tasks]\n",
      "[Tasks]\n[Tasks]\n\n\n",
      "[Tasks]\nx=1\n[Tasks]\nDate0=a\nDate0=b\nMessage0=c",  // no line end at the end
      "[Tasks]\r\nx=1\r\n[Tasks]\r\n\r\nEnabled0=0\r\nfoo=bar\r\n",
  };
  // The blanks round m0 make this value need quotes, so quoting is part of the comparison.
  const Keys keys = {{"TaskCount", "1"}, {"Date0", "d0"}, {"Message0", " m0 "}, {"Enabled0", "1"}};
  for (const std::string& before : files) {
    // The reference: erase the first copy, then write each key alone in the same order.
    ProfileFile byKey = ProfileFile::Parse(before);
    byKey.EraseSection("Tasks");
    for (const auto& [key, value] : keys) byKey.Write("Tasks", key, value);
    // The one-pass writer must give exactly the bytes the key writes gave.
    EXPECT_EQ(WrittenBySectionWriter(before, keys), byKey.Serialize()) << before;
  }
}

TEST(ProfileFile, SectionWriterChangesNothingWithoutCommit) {
  const std::string before = "[Tasks]\nTaskCount=1\n[Tasks]\nx=1\n";
  ProfileFile file = ProfileFile::Parse(before);
  {
    // The writer goes out of scope here without Commit.
    ProfileFile::SectionWriter writer = file.ReplaceSection("Tasks");
    writer.Add("TaskCount", "0");
  }
  // Add alone changed nothing.
  EXPECT_EQ(file.Serialize(), before);
}

}  // namespace
