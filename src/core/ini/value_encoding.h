#pragma once
// The character set of each part of an INI file that is not UTF-16: a key
// line's key and its value, and every other line whole, are each read as
// UTF-8 where they are valid UTF-8, and as Windows-1252 only where they are
// not. One stray byte changes how its own value reads, not the whole file.
//
// A file whose every part beyond ASCII is Windows-1252 is an older
// program's: what is written into it goes in Windows-1252 as well, where it
// fits and would not read back as UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A part read as Windows-1252: where its UTF-8 text lies, and its bytes.
struct TRecodedPart {
  std::size_t TextOffset = 0, TextLength = 0;
  std::size_t ByteOffset = 0, ByteLength = 0;

  friend bool operator==(const TRecodedPart&, const TRecodedPart&) = default;
};

struct TDecodedText {
  std::string Text;                   // every part in UTF-8, the line endings as they are
  std::vector<TRecodedPart> Recoded;  // in file order
  bool OlderProgramsFile = false;     // some part is Windows-1252, none is UTF-8 beyond ASCII
};

// The bytes (after a UTF-8 byte-order mark, if any), part by part.
TDecodedText DecodeParts(std::string_view bytes);

// The bytes of a part written anew into an older program's file, where they
// are not its UTF-8 text; nothing elsewhere.
std::optional<std::string> OlderProgramsBytes(std::string_view text, bool olderProgramsFile);
