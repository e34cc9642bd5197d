#include "profile_file.h"

#include "text_encoding.h"
#include "value_encoding.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace profile_detail {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsLower(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) { return LowerAscii(a) == b; });
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::string_view Unquote(std::string_view raw) {
  raw = TrimBlanks(raw);
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
    raw = raw.substr(1, raw.size() - 2);
  return raw;
}

NextLine SplitLine(std::string_view text) {
  if (text.empty()) return {};
  const char* lf = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
  std::size_t end = lf ? std::size_t(lf - text.data()) : text.size();
  if (const void* cr = std::memchr(text.data(), '\r', end))
    end = std::size_t(static_cast<const char*>(cr) - text.data());
  if (end == text.size()) return {text, {}};
  const std::size_t endLength = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
  return {text.substr(0, end), text.substr(end, endLength)};
}

std::optional<std::string_view> KeyOf(std::string_view line, std::string_view* value) {
  const std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() == '[' || t.front() == ';') return std::nullopt;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = TrimBlanks(t.substr(0, eq));
  if (key.empty()) return std::nullopt;
  if (value) *value = line.substr(std::size_t(t.data() - line.data()) + eq + 1);
  return key;
}

}  // namespace profile_detail

using namespace profile_detail;

bool SameIniName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Le = "\xFF\xFE", kUtf16Be = "\xFE\xFF";

bool EndsLine(std::string_view text) { return !text.empty() && (text.back() == '\n' || text.back() == '\r'); }

bool IsBlankLine(std::string_view line) { return TrimBlanks(line).empty(); }
}  // namespace

ProfileFile ProfileFile::Parse(std::string bytes) {
  ProfileFile file;
  const std::string_view all(bytes);
  std::string_view rest;
  if (all.starts_with(kUtf16Le) || all.starts_with(kUtf16Be)) {
    file.FEncoding = all.starts_with(kUtf16Le) ? Encoding::Utf16Le : Encoding::Utf16Be;
    std::string_view units = all.substr(kUtf16Le.size());
    if (units.size() % 2 != 0) {
      file.FOddByte = units.substr(units.size() - 1);
      units.remove_suffix(1);
    }
    file.FText = std::make_shared<const std::string>(Utf16ToUtf8(units, file.FEncoding == Encoding::Utf16Be));
    file.FOriginal = std::move(bytes);
    rest = *file.FText;
  } else {
    file.FBom = all.starts_with(kBom);
    const std::size_t bodyStart = file.FBom ? kBom.size() : 0;
    rest = all.substr(bodyStart);
    if (IsValidUtf8(rest)) {
      file.FText = std::make_shared<const std::string>(std::move(bytes));
      rest = std::string_view(*file.FText).substr(bodyStart);
    } else {
      // Part by part: the parts that are not UTF-8 are Windows-1252, and go back as they were read.
      file.FEncoding = Encoding::Windows1252;
      TDecodedText decoded = DecodeParts(rest);
      file.FText = std::make_shared<const std::string>(std::move(decoded.Text));
      file.FOriginal = std::move(bytes);
      const std::string_view original = std::string_view(file.FOriginal).substr(bodyStart);
      for (const TRecodedPart& part : decoded.Recoded) {
        const std::string_view text = std::string_view(*file.FText).substr(part.TextOffset, part.TextLength);
        file.FRecoded.emplace(
            text.data(),
            Recoding{text.size(), file.Keep(std::string(original.substr(part.ByteOffset, part.ByteLength)))});
        file.FRecodedTexts.insert(TrimBlanks(text));
        file.FRecodedTexts.insert(Unquote(text));
      }
      file.FOlderProgramsFile = decoded.OlderProgramsFile;
      rest = *file.FText;
    }
  }
  const std::string_view firstEnd = SplitLine(rest).End;
  file.FLineEnd = firstEnd == "\r\n" ? "\r\n" : firstEnd == "\r" ? "\r" : firstEnd.empty() ? "" : "\n";

  // Each section's body, up to the next header, is one piece of the text.
  const char* pieceStart = rest.data();
  const auto endPiece = [&](const char* at) {
    std::vector<std::string_view>& body = file.FBlocks.empty() ? file.FPreamble : file.FBlocks.back().Body;
    if (at > pieceStart) body.emplace_back(pieceStart, std::size_t(at - pieceStart));
  };
  // A header is found by its "[" at the start of a line (after blanks), not
  // by splitting every line: the lines of a section are split only when its
  // keys are read, and the check at login reads only the task section's.
  for (std::size_t from = 0; from < rest.size();) {
    const std::size_t bracket = rest.find('[', from);
    if (bracket == std::string_view::npos) break;
    std::size_t lineStart = bracket;
    while (lineStart > 0 && IsBlank(rest[lineStart - 1])) --lineStart;
    if (lineStart > 0 && rest[lineStart - 1] != '\n' && rest[lineStart - 1] != '\r') {
      from = bracket + 1;
      continue;
    }
    const NextLine line = SplitLine(rest.substr(lineStart));
    const std::string_view whole = rest.substr(lineStart, line.Text.size() + line.End.size());
    endPiece(whole.data());
    const std::string_view t = TrimBlanks(line.Text);
    const std::string_view name = t.substr(1, t.find(']') - 1);
    file.FBlocks.push_back({ToLower(TrimBlanks(name)), whole, {}});
    pieceStart = whole.data() + whole.size();
    from = lineStart + whole.size();
  }
  endPiece(rest.data() + rest.size());
  return file;
}

std::string_view ProfileFile::Keep(std::string text) { return FKept.emplace_back(std::move(text)); }

namespace {
// Blanks at either end of a value, or a quote pair around it, would be lost
// on reading: such a value is written in quotes.
bool NeedsQuotes(std::string_view value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  return !value.empty() &&
         (blank(value.front()) || blank(value.back()) ||
          (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()));
}
}  // namespace

void ProfileFile::KeyLine(std::string_view key, std::string_view value, std::string& out) const {
  // A line break in a value would end the line and let the rest pose as keys
  // or sections: it is written as a blank.
  const bool quotes = NeedsQuotes(value);
  const std::string_view eol = NewLineEnd();
  out.resize(key.size() + 1 + value.size() + (quotes ? 2 : 0) + eol.size());
  char* d = out.data();
  const auto put = [&d](std::string_view text) { d = std::copy(text.begin(), text.end(), d); };
  put(key);
  *d++ = '=';
  if (quotes) *d++ = '"';
  put(value);
  if (!value.empty() &&
      (std::memchr(value.data(), '\r', value.size()) || std::memchr(value.data(), '\n', value.size())))
    std::replace_if(
        d - value.size(), d, [](char c) { return c == '\r' || c == '\n'; }, ' ');
  if (quotes) *d++ = '"';
  put(eol);
}

template <typename Put>
bool ProfileFile::ForEachPiece(Put&& rawPut) const {
  // A piece's text, with the bytes of its recoded parts in their place.
  const auto put = [&](std::string_view text) {
    if (FRecoded.empty() || text.empty()) return rawPut(text);
    const std::less<const char*> before;
    const char* at = text.data();
    const char* const end = at + text.size();
    for (auto it = FRecoded.lower_bound(at); it != FRecoded.end() && before(it->first, end); ++it) {
      if (!rawPut(std::string_view(at, std::size_t(it->first - at))) || !rawPut(it->second.Bytes)) return false;
      at = it->first + it->second.Length;
    }
    return rawPut(std::string_view(at, std::size_t(end - at)));
  };
  if (FBom && !put(kBom)) return false;
  // Only the file's last line can lack an ending: it gets one when more follows.
  bool open = false;
  const auto add = [&](std::string_view piece) {
    if (piece.empty()) return true;
    if (open && !put(NewLineEnd())) return false;
    open = !EndsLine(piece);
    return put(piece);
  };
  for (const std::string_view piece : FPreamble)
    if (!add(piece)) return false;
  for (const Block& b : FBlocks) {
    if (!add(b.Header)) return false;
    for (const std::string_view piece : b.Body)
      if (!add(piece)) return false;
  }
  return true;
}

std::string ProfileFile::Serialize() const {
  std::string out;
  out.reserve(FText->size() + 64);
  ForEachPiece([&](std::string_view piece) {
    out += piece;
    return true;
  });
  if (IsUtf16()) {
    const bool bigEndian = FEncoding == Encoding::Utf16Be;
    return std::string(bigEndian ? kUtf16Be : kUtf16Le) + Utf8ToUtf16(out, bigEndian) + FOddByte;
  }
  return out;
}

bool ProfileFile::WriteSerialized(const std::function<bool(std::string_view)>& write) {
  if (FEncoding != Encoding::Utf8) return write(Serialize());
  std::vector<std::string_view> parts;
  ForEachPiece([&](std::string_view part) {
    parts.push_back(part);
    return true;
  });
  // A task section written anew is one text of nearly the file's size. The
  // bytes are put together in that text's own buffer, the rest of the file
  // moved in around it, instead of in a copy of it all: a save of a million
  // tasks so holds 100 MB less. Afterwards the text is as it was, in the
  // same buffer, which the file's pieces view.
  std::string* big = nullptr;
  for (std::string& kept : FKept)
    if (!big || kept.size() > big->size()) big = &kept;
  std::size_t total = 0, at = parts.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    total += parts[i].size();
    const std::less<const char*> below;
    const bool inBig = big && !big->empty() && !below(parts[i].data(), big->data()) &&
                       below(parts[i].data(), big->data() + big->size());
    if (!inBig) continue;
    if (at != parts.size() || parts[i].size() != big->size()) return write(Serialize());  // viewed in parts
    at = i;
  }
  if (at == parts.size() || big->capacity() < total) return write(Serialize());
  std::size_t before = 0;
  for (std::size_t i = 0; i < at; ++i) before += parts[i].size();
  const std::size_t own = big->size();
  std::string bytes = std::move(*big);
  // Back where it was, also when write throws; within the capacity, so that it never moves.
  struct Restore {
    std::string& Bytes;
    std::string& Kept;
    std::size_t Before, Own;
    ~Restore() {
      Bytes.erase(0, Before);
      Bytes.resize(Own);
      Kept = std::move(Bytes);
    }
  } restore{bytes, *big, before, own};
  bytes.insert(0, before, '\0');
  char* d = bytes.data();
  for (std::size_t i = 0; i < at; ++i) d = std::copy(parts[i].begin(), parts[i].end(), d);
  for (std::size_t i = at + 1; i < parts.size(); ++i) bytes += parts[i];
  return write(bytes);
}

bool ProfileFile::SerializesTo(std::string_view bytes) const {
  if (FEncoding != Encoding::Utf8) return Serialize() == bytes;
  return ForEachPiece([&](std::string_view piece) {
           if (!bytes.starts_with(piece)) return false;
           bytes.remove_prefix(piece.size());
           return true;
         }) &&
         bytes.empty();
}

std::optional<ProfileFile::LinePos> ProfileFile::FindKey(const Block& block, std::string_view lowerKey) const {
  for (std::size_t p = 0; p < block.Body.size(); ++p) {
    const std::string_view piece = block.Body[p];
    for (std::size_t at = 0; at < piece.size();) {
      const NextLine line = SplitLine(piece.substr(at));
      const std::size_t length = line.Text.size() + line.End.size();
      const auto key = KeyOf(line.Text);
      if (key && EqualsLower(*key, lowerKey)) return LinePos{p, at, length};
      at += length;
    }
  }
  return std::nullopt;
}

void ProfileFile::Splice(Block& block, const LinePos& at, std::string_view line) {
  if (at.Piece == block.Body.size()) {
    block.Body.push_back(line);
    return;
  }
  const std::string_view piece = block.Body[at.Piece];
  const std::string_view before = piece.substr(0, at.Offset), after = piece.substr(at.Offset + at.Length);
  std::vector<std::string_view> pieces;
  for (const std::string_view p : {before, line, after})
    if (!p.empty()) pieces.push_back(p);
  const auto where = block.Body.erase(block.Body.begin() + std::ptrdiff_t(at.Piece));
  block.Body.insert(where, pieces.begin(), pieces.end());
}

ProfileFile::Block* ProfileFile::FirstBlock(std::string_view lowerSection) {
  const auto first =
      std::find_if(FBlocks.begin(), FBlocks.end(), [&](const Block& b) { return b.Name == lowerSection; });
  return first == FBlocks.end() ? nullptr : &*first;
}

const ProfileFile::Block* ProfileFile::FirstBlock(std::string_view lowerSection) const {
  return const_cast<ProfileFile*>(this)->FirstBlock(lowerSection);
}

std::optional<std::string> ProfileFile::Read(std::string_view section, std::string_view key) const {
  const Block* b = FirstBlock(ToLower(TrimBlanks(section)));
  if (!b) return std::nullopt;
  const auto at = FindKey(*b, ToLower(TrimBlanks(key)));
  if (!at) return std::nullopt;
  std::string_view value;
  KeyOf(SplitLine(b->Body[at->Piece].substr(at->Offset)).Text, &value);
  return std::string(Unquote(value));
}

void ProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  const std::string lowerSection = ToLower(section), lowerKey = ToLower(key);
  std::string line;
  KeyLine(key, value, line);
  std::vector<LineRecoding> recodings;
  RecodingsOf(key, value, 0, recodings);
  const auto keep = [&](std::string text, const std::vector<LineRecoding>& recoded) {
    const std::string_view kept = Keep(std::move(text));
    Recode(kept.data(), recoded);
    return kept;
  };

  Block* const first = FirstBlock(lowerSection);
  if (first)
    if (const auto at = FindKey(*first, lowerKey)) {
      // The replaced line keeps its own ending (none, as the file's last line).
      const std::string_view end = SplitLine(first->Body[at->Piece].substr(at->Offset, at->Length)).End;
      line.resize(line.size() - NewLineEnd().size());
      line += end;
      Splice(*first, *at, keep(std::move(line), recodings));
      return;
    }
  if (!first) {
    const std::string header = '[' + std::string(section) + ']';
    std::vector<LineRecoding> headerRecodings;
    RecodingsOfHeader(header, 0, headerRecodings);
    FBlocks.push_back({lowerSection, keep(header + std::string(NewLineEnd()), headerRecodings), {}});
    FBlocks.back().Body.push_back(keep(std::move(line), recodings));
    return;
  }
  // After the section's last non-blank line, so that a blank separator line stays last.
  LinePos after{0, 0, 0};
  for (std::size_t p = 0; p < first->Body.size(); ++p) {
    const std::string_view piece = first->Body[p];
    for (std::size_t at = 0; at < piece.size();) {
      const NextLine next = SplitLine(piece.substr(at));
      at += next.Text.size() + next.End.size();
      if (!IsBlankLine(next.Text)) after = {p, at, 0};
    }
  }
  if (!first->Body.empty() && after.Offset == first->Body[after.Piece].size()) after = {after.Piece + 1, 0, 0};
  Splice(*first, after, keep(std::move(line), recodings));
}

std::optional<std::string_view> ProfileFile::BytesOf(std::string_view part, std::string_view asGiven) {
  if (FEncoding != Encoding::Windows1252 || part.empty()) return std::nullopt;
  // A part the file's text views keeps its bytes as read: Windows-1252
  // where it lies in a part read so, else UTF-8.
  const std::less<const char*> before;
  const std::string_view text = *FText;
  const bool viewsText = !asGiven.empty() && !before(asGiven.data(), text.data()) &&
                         !before(text.data() + text.size(), asGiven.data() + asGiven.size());
  if (viewsText) {
    auto it = FRecoded.upper_bound(asGiven.data());
    if (it == FRecoded.begin()) return std::nullopt;
    --it;
    if (before(it->first + it->second.Length, asGiven.data() + asGiven.size())) return std::nullopt;
    return Keep(*Utf8ToWindows1252(part));
  }
  // A copy of a text read as Windows-1252 goes back so; anything else new
  // goes as the file's own character set has it.
  if (FRecodedTexts.contains(part))
    if (std::optional<std::string> bytes = Utf8ToWindows1252(part)) return Keep(*std::move(bytes));
  if (std::optional<std::string> bytes = OlderProgramsBytes(part, FOlderProgramsFile)) return Keep(*std::move(bytes));
  return std::nullopt;
}

void ProfileFile::RecodingsOf(std::string_view key, std::string_view value, std::size_t lineOffset,
                              std::vector<LineRecoding>& out) {
  if (FEncoding != Encoding::Windows1252) return;
  if (const auto bytes = BytesOf(key, key)) out.push_back({lineOffset, key.size(), *bytes});
  // The value as KeyLine writes it.
  std::string written(value);
  std::replace_if(
      written.begin(), written.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const std::size_t at = lineOffset + key.size() + 1 + (NeedsQuotes(value) ? 1 : 0);
  if (const auto bytes = BytesOf(written, value)) out.push_back({at, value.size(), *bytes});
}

void ProfileFile::RecodingsOfHeader(std::string_view header, std::size_t lineOffset, std::vector<LineRecoding>& out) {
  if (FEncoding != Encoding::Windows1252) return;
  // In the parts a read takes (value_encoding.h).
  const std::size_t eq = header.find('=');
  const auto part = [&](std::size_t from, std::size_t to) {
    if (const auto bytes = BytesOf(header.substr(from, to - from), {}))
      out.push_back({lineOffset + from, to - from, *bytes});
  };
  if (eq == std::string_view::npos) {
    part(0, header.size());
  } else {
    part(0, eq);
    part(eq + 1, header.size());
  }
}

void ProfileFile::Recode(const char* line, const std::vector<LineRecoding>& recodings) {
  for (const LineRecoding& r : recodings) FRecoded[line + r.Offset] = {r.Length, r.Bytes};
}

void ProfileFile::EraseSection(std::string_view section) {
  if (const Block* first = FirstBlock(ToLower(TrimBlanks(section))))
    FBlocks.erase(FBlocks.begin() + (first - FBlocks.data()));
}

std::size_t ProfileFile::SectionSize(std::string_view section) const {
  std::size_t size = 0;
  if (const Block* b = FirstBlock(ToLower(TrimBlanks(section))))
    for (const std::string_view piece : b->Body) size += piece.size();
  return size;
}

ProfileFile::SectionWriter::SectionWriter(ProfileFile& file, std::string_view section)
    : FFile(file), FSection(TrimBlanks(section)) {
  const std::string lower = ToLower(FSection);
  const auto first =
      std::find_if(file.FBlocks.begin(), file.FBlocks.end(), [&](const Block& b) { return b.Name == lower; });
  if (first == file.FBlocks.end()) return;
  if (first->Body.size() == 1) FOld = first->Body.front();
  FIntoCopy = std::any_of(first + 1, file.FBlocks.end(), [&](const Block& b) { return b.Name == lower; });
}

std::size_t ProfileFile::KeyLineAt(std::string_view text, std::string_view key, std::string_view value) const {
  // A value with a line break is written otherwise (KeyLine).
  if (!value.empty() &&
      (std::memchr(value.data(), '\r', value.size()) || std::memchr(value.data(), '\n', value.size())))
    return 0;
  const bool quotes = NeedsQuotes(value);
  std::size_t at = 0;
  const auto take = [&](std::string_view part) {
    if (part.empty()) return true;  // an empty view's data may be null, which memcmp must not see
    if (text.size() - at < part.size() || std::memcmp(text.data() + at, part.data(), part.size()) != 0) return false;
    at += part.size();
    return true;
  };
  const bool same =
      take(key) && take("=") && (!quotes || take("\"")) && take(value) && (!quotes || take("\"")) && take(NewLineEnd());
  return same ? at : 0;
}

void ProfileFile::SectionWriter::Add(std::string_view key, std::string_view value) {
  key = TrimBlanks(key);
  if (FIntoCopy) {
    FFile.KeyLine(key, value, FLine);
    CopyKey& added = FCopyKeys.emplace_back(CopyKey{ToLower(key), FLine, {}});
    FFile.RecodingsOf(key, value, 0, added.Recodings);
    return;
  }
  // While the new lines repeat the old ones they are compared where they
  // stand, not made: a save of what was loaded makes no line at all.
  if (FNew.empty()) {
    if (const std::size_t length = FFile.KeyLineAt(FOld.substr(FSame), key, value)) {
      FSame += length;
      return;
    }
    // About the rest of the old body, with room for what a save puts
    // around it (ProfileFile::WriteSerialized).
    if (FOld.size() > FSame) FNew.reserve(FOld.size() - FSame + FOld.size() / 16 + 4096);
  }
  FFile.KeyLine(key, value, FLine);
  FFile.RecodingsOf(key, value, FNew.size(), FNewRecodings);
  FNew += FLine;
}

void ProfileFile::SectionWriter::Commit() {
  if (FCommitted) return;
  FCommitted = true;
  FFile.EraseSection(FSection);
  if (FIntoCopy) {
    CommitIntoCopy();
    return;
  }
  std::vector<LineRecoding> headerRecodings;
  FFile.RecodingsOfHeader('[' + FSection + ']', 0, headerRecodings);
  const std::string_view header = FFile.Keep('[' + FSection + ']' + std::string(FFile.NewLineEnd()));
  FFile.Recode(header.data(), headerRecodings);
  FFile.FBlocks.push_back({ToLower(FSection), header, {}});
  std::vector<std::string_view>& body = FFile.FBlocks.back().Body;
  if (FSame > 0) body.push_back(FOld.substr(0, FSame));
  if (!FNew.empty()) {
    const std::string_view lines = FFile.Keep(std::move(FNew));
    FFile.Recode(lines.data(), FNewRecodings);
    body.push_back(lines);
  }
}

void ProfileFile::SectionWriter::CommitIntoCopy() {
  Block& copy = *FFile.FirstBlock(ToLower(FSection));
  std::unordered_map<std::string_view, std::size_t> wanted;  // key -> its entry in FCopyKeys
  wanted.reserve(FCopyKeys.size());
  for (std::size_t i = 0; i < FCopyKeys.size(); ++i) wanted.emplace(FCopyKeys[i].LowerKey, i);
  std::vector<bool> replaced(FCopyKeys.size(), false);

  // The copy's lines in order, the first line of each wanted key replaced;
  // lines that follow each other in the file stay one piece.
  std::vector<std::string_view> body;
  const auto put = [&](std::string_view line) {
    if (!body.empty() && EndsLine(body.back()) && body.back().data() + body.back().size() == line.data())
      body.back() = std::string_view(body.back().data(), body.back().size() + line.size());
    else
      body.push_back(line);
  };
  std::size_t afterPiece = 0, afterLength = 0;  // where the last non-blank line ends
  bool anyNonBlank = false;
  std::string lower;
  for (const std::string_view piece : copy.Body)
    for (std::size_t at = 0; at < piece.size();) {
      const NextLine next = SplitLine(piece.substr(at));
      const std::string_view whole = piece.substr(at, next.Text.size() + next.End.size());
      at += whole.size();
      std::string_view line = whole;
      if (const auto key = KeyOf(next.Text)) {
        lower.assign(*key);
        for (char& c : lower) c = LowerAscii(c);
        if (const auto found = wanted.find(lower); found != wanted.end() && !replaced[found->second]) {
          replaced[found->second] = true;
          // The replaced line keeps its own ending (none, as the file's last line).
          std::string text = FCopyKeys[found->second].Line;
          text.resize(text.size() - FFile.NewLineEnd().size());
          text += next.End;
          line = FFile.Keep(std::move(text));
          FFile.Recode(line.data(), FCopyKeys[found->second].Recodings);
        }
      }
      put(line);
      if (!IsBlankLine(next.Text)) {
        anyNonBlank = true;
        afterPiece = body.size() - 1;
        afterLength = body.back().size();
      }
    }

  // The keys it did not have, after its last non-blank line.
  std::string added;
  std::vector<LineRecoding> addedRecodings;
  for (std::size_t i = 0; i < FCopyKeys.size(); ++i)
    if (!replaced[i]) {
      for (LineRecoding r : FCopyKeys[i].Recodings) {
        r.Offset += added.size();
        addedRecodings.push_back(r);
      }
      added += FCopyKeys[i].Line;
    }
  copy.Body.clear();
  if (added.empty()) {
    copy.Body = std::move(body);
    return;
  }
  const std::string_view addedLines = FFile.Keep(std::move(added));
  FFile.Recode(addedLines.data(), addedRecodings);
  if (!anyNonBlank) afterPiece = 0, afterLength = 0;
  for (std::size_t p = 0; p < body.size(); ++p) {
    if (p == afterPiece) {
      const std::string_view before = body[p].substr(0, afterLength), rest = body[p].substr(afterLength);
      if (!before.empty()) copy.Body.push_back(before);
      copy.Body.push_back(addedLines);
      if (!rest.empty()) copy.Body.push_back(rest);
    } else {
      copy.Body.push_back(body[p]);
    }
  }
  if (body.empty()) copy.Body.push_back(addedLines);
}
