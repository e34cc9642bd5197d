#pragma once
// An INI ("profile") file held in memory for one operation: parsed once,
// changed key by key, serialised once. Everything the program does not
// change (comments, blank lines, foreign keys and sections, line endings, a
// byte-order mark, the character set of each value) comes back byte for
// byte. A file not in UTF-16 is read part by part, each as UTF-8 where it
// is valid UTF-8, else as Windows-1252 (value_encoding.h).
//
// Rules, as the Windows profile functions have them: section and key names
// match without regard to (ASCII) case; blanks around keys and values are
// dropped on read, as is one pair of matching quotes around a value; of a
// section whose name appears twice only the first copy counts, for reading,
// writing and erasing alike (erasing it makes the next copy the first); the
// first of duplicate keys wins; a new key goes after the last non-blank line
// of its section, a new section at the end.
//
// A section's body is kept as pieces of text, whole lines with their
// endings: a section nobody touched is one view into the file as read, and
// a change splits a piece around the line it replaces or adds.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class ProfileFile {
  struct Block;
  struct LineRecoding;

 public:
  static ProfileFile Parse(std::string bytes);
  std::string Serialize() const;
  // Calls write with the bytes Serialize gives and returns what it returns.
  // The file is the same before and after.
  bool WriteSerialized(const std::function<bool(std::string_view)>& write);
  // Whether Serialize would give exactly these bytes, without making them.
  bool SerializesTo(std::string_view bytes) const;
  // The bytes the file was parsed from.
  std::string_view Source() const {
    return FEncoding == Encoding::Utf8 ? std::string_view(*FText) : std::string_view(FOriginal);
  }
  // The file's text in UTF-8, which every value read views: rows may keep
  // their texts there instead of copying them.
  const std::shared_ptr<const std::string>& Text() const { return FText; }

  // Values in UTF-8.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  void Write(std::string_view section, std::string_view key, std::string_view value);
  void EraseSection(std::string_view section);

  // Calls visit(key, value) for every key line of the section (its first
  // copy) in file order; the value in UTF-8, with blanks and one pair of
  // quotes taken off. Nothing may be written while visiting.
  template <typename Visit>
  void VisitSection(std::string_view section, Visit&& visit) const;
  // The bytes of the section's lines (its first copy), without its header.
  std::size_t SectionSize(std::string_view section) const;
  // An older program's file: every part beyond ASCII was read as
  // Windows-1252, and what is written into it goes so where it fits.
  bool IsWindows1252() const { return FOlderProgramsFile; }
  // Read as UTF-16 after its byte-order mark, and written back so.
  bool IsUtf16() const { return FEncoding == Encoding::Utf16Le || FEncoding == Encoding::Utf16Be; }

  // Erases the section and writes it anew at the end of the file, key after
  // key, without looking up each key: the keys must differ. Nothing changes
  // until Commit, which is asked for once all keys are added; a writer left
  // without it changes nothing. While the new lines are those the old
  // section began with, the section keeps pointing into the file as read: a
  // task list saved as it was loaded is not copied (the check at login saves
  // 10 MB of tasks so). Where the name has a second copy, that copy is now
  // the section and takes the keys as key writes would: a key it has is
  // replaced where it stands, the others go after its last non-blank line.
  // The copy is gone through once for all keys, not once a key.
  class SectionWriter {
   public:
    SectionWriter(const SectionWriter&) = delete;
    SectionWriter& operator=(const SectionWriter&) = delete;
    // The value in UTF-8.
    void Add(std::string_view key, std::string_view value);
    // The section erased and its new keys in place.
    void Commit();

   private:
    friend class ProfileFile;
    SectionWriter(ProfileFile& file, std::string_view section);
    void CommitIntoCopy();
    ProfileFile& FFile;
    std::string_view FOld;  // the old section's body, while the new one is the same so far
    std::size_t FSame = 0;  // bytes of FOld the new body repeats
    std::string FNew;       // the body from the first difference on
    std::string FLine;
    std::vector<LineRecoding> FNewRecodings;  // of FNew's lines, by their offset in FNew
    bool FIntoCopy = false;                   // writing into the section's next copy
    bool FCommitted = false;
    std::string FSection;
    struct CopyKey {
      std::string LowerKey, Line;
      std::vector<LineRecoding> Recodings;
    };
    std::vector<CopyKey> FCopyKeys;  // for the copy
  };
  SectionWriter ReplaceSection(std::string_view section) { return SectionWriter(*this, section); }

 private:
  // Windows1252: some parts of the file were read so.
  enum class Encoding { Utf8, Windows1252, Utf16Le, Utf16Be };
  // A part of a line whose bytes are not its text: where it lies in the
  // line, and the bytes to write instead.
  struct LineRecoding {
    std::size_t Offset = 0, Length = 0;
    std::string_view Bytes;
  };
  // The same for text the pieces view, by where it starts.
  struct Recoding {
    std::size_t Length = 0;
    std::string_view Bytes;
  };
  struct Block {
    std::string Name;                    // lower case, trimmed
    std::string_view Header;             // the "[...]" line with its ending
    std::vector<std::string_view> Body;  // whole lines with their endings
  };
  // Where a line stands: its piece of the body and its offset in it.
  struct LinePos {
    std::size_t Piece = 0, Offset = 0, Length = 0;  // Length with the line ending
  };

  // Holds a written text for as long as the file lives.
  std::string_view Keep(std::string text);
  // The line that writes the key and value, with the file's line ending.
  void KeyLine(std::string_view key, std::string_view value, std::string& out) const;
  // The parts of a line made anew whose bytes are not their text: appends
  // them, the line's offset added. The key and value as the caller gave them
  // (values the file's text views keep their bytes as read).
  void RecodingsOf(std::string_view key, std::string_view value, std::size_t lineOffset,
                   std::vector<LineRecoding>& out);
  void RecodingsOfHeader(std::string_view header, std::size_t lineOffset, std::vector<LineRecoding>& out);
  // The bytes to write for a part of a new line, where they are not its text.
  std::optional<std::string_view> BytesOf(std::string_view part, std::string_view asGiven);
  // The line's recodings take effect where it is kept.
  void Recode(const char* line, const std::vector<LineRecoding>& recodings);
  // The length of that line where `text` begins with it, else 0.
  std::size_t KeyLineAt(std::string_view text, std::string_view key, std::string_view value) const;
  std::string_view NewLineEnd() const { return FLineEnd.empty() ? std::string_view("\n") : FLineEnd; }
  std::optional<LinePos> FindKey(const Block& block, std::string_view lowerKey) const;
  Block* FirstBlock(std::string_view lowerSection);
  const Block* FirstBlock(std::string_view lowerSection) const;
  void Splice(Block& block, const LinePos& at, std::string_view line);
  // The file's text in order, piece by piece, as long as put returns true.
  template <typename Put>
  bool ForEachPiece(Put&& put) const;

  // The file as read, in UTF-8; the pieces point into it, so it never moves.
  std::shared_ptr<const std::string> FText = std::make_shared<const std::string>();
  std::string FOriginal;  // the bytes as read, for a file not in UTF-8
  // Where the bytes to write are not the text: the parts read as
  // Windows-1252 (their bytes as read) and the parts written in it since.
  std::map<const char*, Recoding> FRecoded;
  // The texts of the parts read as Windows-1252 (also without blanks and quotes).
  std::unordered_set<std::string_view> FRecodedTexts;
  bool FOlderProgramsFile = false;
  std::deque<std::string> FKept;  // the text of lines written since; a deque does not move them
  bool FBom = false;              // a UTF-8 byte-order mark (UTF-16's belongs to the encoding)
  Encoding FEncoding = Encoding::Utf8;
  std::string FOddByte;                     // a UTF-16 file's last byte, when it has an odd number
  std::string_view FLineEnd;                // the file's own, from its first line (a literal)
  std::vector<std::string_view> FPreamble;  // lines before the first section
  std::vector<Block> FBlocks;
};

// Whether two section or key names are the same name: ASCII letters match
// without regard to case, as the profile functions match them.
bool SameIniName(std::string_view a, std::string_view b);

namespace profile_detail {
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
std::string_view TrimBlanks(std::string_view s);
bool EqualsLower(std::string_view text, std::string_view lower);
std::string ToLower(std::string_view s);
std::string_view Unquote(std::string_view raw);
// The next line of the text and its ending ("\n", "\r\n", "\r" or none).
struct NextLine {
  std::string_view Text, End;
};
NextLine SplitLine(std::string_view text);
// The key of a key line, or nothing for any other line.
std::optional<std::string_view> KeyOf(std::string_view line, std::string_view* value = nullptr);
}  // namespace profile_detail

template <typename Visit>
void ProfileFile::VisitSection(std::string_view section, Visit&& visit) const {
  using namespace profile_detail;
  const Block* b = FirstBlock(ToLower(TrimBlanks(section)));
  if (!b) return;
  for (std::string_view piece : b->Body)
    while (!piece.empty()) {
      const NextLine line = SplitLine(piece);
      piece.remove_prefix(line.Text.size() + line.End.size());
      std::string_view value;
      if (const auto key = KeyOf(line.Text, &value)) visit(*key, Unquote(value));
    }
}
