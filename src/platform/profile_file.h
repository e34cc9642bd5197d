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
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ProfileFile {
 public:
  static ProfileFile Parse(std::string bytes);
  std::string Serialize() const;

  std::optional<QString> Read(std::string_view section, std::string_view key) const;
  void Write(std::string_view section, std::string_view key, const QString& value);
  void EraseSection(std::string_view section);

  // Every key line of the section (all its copies) in file order, as (key, value).
  std::vector<std::pair<std::string, QString>> SectionEntries(std::string_view section) const;
  std::size_t KeyCount(std::string_view section) const;
  bool IsWindows1252() const { return FWindows1252; }

 private:
  enum class Eol : std::uint8_t { None, LF, CRLF, CR };
  struct Line {
    std::string Text;  // without its line ending
    Eol LineEnd = Eol::None;
    bool IsKey = false;
    std::uint32_t KeyBegin = 0, KeyLength = 0, ValueBegin = 0;

    std::string_view Key() const { return std::string_view(Text).substr(KeyBegin, KeyLength); }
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
    mutable KeyIndex Index;
    mutable bool Indexed = false;
  };

  static Line ParseLine(std::string text, Eol eol);
  static void IndexInsert(const Block& block, std::uint32_t bodyIndex);
  static const Line* FindInBlock(const Block& block, std::string_view lowerKey);
  Line* Find(std::string_view lowerSection, std::string_view lowerKey);
  const Line* Find(std::string_view lowerSection, std::string_view lowerKey) const;
  std::string EncodeValue(const QString& value);
  QString DecodeValue(std::string_view raw) const;
  Eol NewLineEnd() const { return FLineEnd == Eol::None ? Eol::LF : FLineEnd; }

  bool FBom = false;
  bool FWindows1252 = false;
  Eol FLineEnd = Eol::None;  // the file's own, from its first line ending
  std::vector<Line> FPreamble;  // lines before the first section
  std::vector<Block> FBlocks;
};
