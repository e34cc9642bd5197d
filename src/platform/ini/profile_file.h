#pragma once
// An INI ("profile") file held in memory for one operation: parsed once,
// changed key by key, serialised once. Everything the program does not
// change (comments, blank lines, foreign keys and sections, line endings, a
// byte-order mark) comes back byte for byte.
//
// Rules: section and key names match without regard to (ASCII) case; blanks
// around keys and values are dropped on read, as is one pair of matching
// quotes around a value; the first of duplicate keys wins, looking through
// every copy of a section in file order; a new key goes after the last line
// of its section's first copy, a new section at the end of the file.
//
// The file's bytes are kept as they were read, in one buffer, and a line is
// a place in it; lines written later are appended to a second buffer. So a
// line costs no allocation of its own, and runs of lines that follow each
// other in a buffer are written out again in one piece.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ProfileFile {
  struct Block;

 public:
  static ProfileFile Parse(std::string bytes);
  std::string Serialize() const;
  // The bytes the file was parsed from.
  const std::string& Source() const { return FSource; }
  // The serialised file in pieces, in order; returns false as soon as put does.
  bool SerializeTo(const std::function<bool(std::string_view)>& put) const;

  std::optional<QString> Read(std::string_view section, std::string_view key) const;
  void Write(std::string_view section, std::string_view key, const QString& value);
  void EraseSection(std::string_view section);

  // Every key line of the section (all its copies) in file order, as (key, value).
  std::vector<std::pair<std::string, QString>> SectionEntries(std::string_view section) const;
  std::size_t KeyCount(std::string_view section) const;
  bool IsWindows1252() const { return FWindows1252; }

  // Calls visit(key, value) for every key line of the section (all its
  // copies) in file order. The value is still in the file's character set,
  // with blanks and one pair of quotes taken off: DecodeValue makes it text.
  // Nothing may be written while visiting.
  template <typename Visit>
  void VisitSection(std::string_view section, Visit&& visit) const;
  QString DecodeValue(std::string_view value) const;
  // The value as UTF-8, whatever the file's character set.
  std::string DecodeValueUtf8(std::string_view value) const;

  // Writes the keys into the section in the given order, as Write would one
  // by one; the keys must differ from each other. When the section does not
  // exist yet (after EraseSection, say), this takes one step per key instead
  // of a look-up per key.
  class SectionWriter {
   public:
    // The value in UTF-8 (a Windows-1252 file gets it in its own character set).
    void Add(std::string_view key, std::string_view value);
    // Room for about this many more keys, and bytes of written lines.
    void Reserve(std::size_t keys, std::size_t bytes) {
      FKeys = keys;
      FFile.FAdded.Reserve(bytes);
    }

   private:
    friend class ProfileFile;
    SectionWriter(ProfileFile& file, std::string_view section);
    ProfileFile& FFile;
    std::string FSection;
    std::string FLowerSection;
    bool FFresh;  // the section did not exist: this writer makes it, and it holds only what was added
    bool FCreated = false;
    std::size_t FKeys = 0;
  };
  SectionWriter WriteSection(std::string_view section) { return SectionWriter(*this, section); }

  // Compares a section, key by key, with what a SectionWriter would write
  // for it after EraseSection. When every key matches and no line is left
  // over, writing it anew would change no byte of the file, so it can stay.
  // Only a UTF-8 file's last section, in one copy, can match.
  class SectionMatcher {
   public:
    // Whether the section's next line is the one SectionWriter::Add(key, value) would write.
    bool Next(std::string_view key, std::string_view value);
    bool AtEnd() const;

   private:
    friend class ProfileFile;
    SectionMatcher(const ProfileFile& file, std::string_view section);
    const ProfileFile& FFile;
    const Block* FBlock = nullptr;  // none once a line differs
    std::size_t FNext = 0;
  };
  SectionMatcher MatchSection(std::string_view section) const { return SectionMatcher(*this, section); }

 private:
  enum class Eol : std::uint8_t { None, LF, CRLF, CR };
  struct Line {
    std::size_t Offset = 0;        // in FSource, or past its end in FAdded
    std::uint32_t Length = 0;      // without the line ending
    std::uint32_t ValueBegin = 0;  // after the '=' of a key line; 0 for any other line
    Eol LineEnd = Eol::None;

    bool IsKey() const { return ValueBegin != 0; }
  };
  // Open addressing over the key lines of one section copy; slots hold body index + 1.
  struct KeyIndex {
    std::vector<std::uint32_t> Slots;
    std::uint32_t Used = 0;
  };
  struct Block {
    Line Header;
    std::string Name;  // lower case, trimmed
    std::vector<Line> Body;
    std::size_t Keys = 0;  // key lines in Body
    mutable KeyIndex Index;
    mutable bool Indexed = false;
    mutable std::uint32_t Lookups = 0;
  };

  std::string_view Text(const Line& line) const {
    return line.Offset < FSource.size() ? std::string_view(FSource).substr(line.Offset, line.Length)
                                        : std::string_view(FAdded.Data() + (line.Offset - FSource.size()), line.Length);
  }
  std::string_view Key(const Line& line) const;
  std::string_view RawValue(const Line& line) const { return Text(line).substr(line.ValueBegin); }
  // Appends the line's text and its ending to FAdded.
  Line AddLine(std::string_view text, Eol eol);
  // A key line ending the file's way; may first make the file UTF-8 (see ConvertToUtf8).
  Line AddKeyLine(std::string_view key, QStringView value);
  Line AddKeyLineUtf8(std::string_view key, std::string_view value);
  // A key line whose value writeValue(at) puts at `at` (at most `most` bytes), returning its end.
  template <typename WriteValue>
  Line AddKeyLineWith(std::string_view key, bool quotes, std::size_t most, WriteValue&& writeValue);
  // Adds a written key line to the section the writer makes.
  void AddToSection(SectionWriter& writer, const Line& line);
  // Whether the writer's section is still to be made, or still there to add to.
  bool FindFreshSection(SectionWriter& writer) const;
  static void ClassifyLine(std::string_view text, Line& line);
  void IndexInsert(const Block& block, std::uint32_t bodyIndex) const;
  const Line* FindInBlock(const Block& block, std::string_view lowerKey) const;
  const Line* Find(std::string_view lowerSection, std::string_view lowerKey) const;
  // Makes a Windows-1252 file UTF-8 when the value does not fit its character set.
  void ConvertToUtf8();
  bool SerializeAsIs(const std::function<bool(std::string_view)>& put) const;
  Block& AppendKey(Block& block, Line line);
  // A new, empty section at the end of the file.
  Block& AppendSection(std::string_view section, std::string lowerName);
  Eol NewLineEnd() const { return FLineEnd == Eol::None ? Eol::LF : FLineEnd; }

  std::string FSource;  // the file as read, with its byte-order mark
  // Bytes appended without being cleared first.
  class Buffer {
   public:
    Buffer() = default;
    Buffer(const Buffer& other) { *this = other; }
    Buffer(Buffer&&) noexcept = default;
    Buffer& operator=(const Buffer& other);
    Buffer& operator=(Buffer&&) noexcept = default;
    const char* Data() const { return FData.get(); }
    std::size_t Size() const { return FSize; }
    void Reserve(std::size_t more);
    // Room for `most` more bytes; Commit says where the written ones end.
    char* Room(std::size_t most) {
      if (FCapacity - FSize < most) Reserve(most);
      return FData.get() + FSize;
    }
    void Commit(const char* end) { FSize = std::size_t(end - FData.get()); }
    void Append(std::string_view bytes);

   private:
    std::unique_ptr<char[]> FData;
    std::size_t FSize = 0, FCapacity = 0;
  };
  Buffer FAdded;  // every line written since, each with its line ending
  bool FBom = false;
  bool FWindows1252 = false;
  Eol FLineEnd = Eol::None;     // the file's own, from its first line ending
  std::vector<Line> FPreamble;  // lines before the first section
  std::vector<Block> FBlocks;
};

namespace profile_detail {
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}
inline bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (LowerAscii(text[i]) != lower[i]) return false;
  return true;
}
std::string ToLower(std::string_view s);
std::string_view Unquote(std::string_view raw);
}  // namespace profile_detail

template <typename Visit>
void ProfileFile::VisitSection(std::string_view section, Visit&& visit) const {
  const std::string lower = profile_detail::ToLower(profile_detail::TrimBlanks(section));
  for (const Block& b : FBlocks) {
    if (b.Name != lower) continue;
    for (const Line& l : b.Body)
      if (l.IsKey()) visit(Key(l), profile_detail::Unquote(RawValue(l)));
  }
}
