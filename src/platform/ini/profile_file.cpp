/*
 * Parses INI bytes into lines that point into the read buffer, keeps lines written later in a
 * second, append-only buffer, and writes it all back, joining lines that already follow each
 * other. Parse sorts lines into a preamble and section blocks and notes the character set,
 * byte-order mark and first line ending. Read and Write trim and lower-case names, then Find
 * searches every block of that name, building a hash index for a large block on its second
 * look-up. SectionWriter and SectionMatcher write or compare one whole section in a single pass.
 */
#include "profile_file.h"

#include "text_encoding.h"

#include <algorithm>
#include <cstring>

namespace profile_detail {

// Lowers ASCII letters only; other bytes, UTF-8 sequences included, pass unchanged, so such names
// match only byte for byte.
std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

static bool IsQuote(char c) { return c == '"' || c == '\''; }

// Blanks go first, then one pair of the same quote: 'a b' gives a b, while "a' and a lone quote
// mark stay as they are.
std::string_view Unquote(std::string_view raw) {
  raw = TrimBlanks(raw);
  if (raw.size() >= 2 && IsQuote(raw.front()) && raw.back() == raw.front()) raw = raw.substr(1, raw.size() - 2);
  return raw;
}

}  // namespace profile_detail

using namespace profile_detail;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// 32-bit FNV-1a over lower-cased bytes, so keys that differ only in ASCII case share one probe
// sequence, as IndexInsert and FindInBlock need.
std::uint32_t HashLower(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (const char c : s) h = (h ^ std::uint8_t(LowerAscii(c))) * 16777619u;
  return h;
}

std::string_view EolText(std::uint8_t eol) {
  switch (eol) {
    case 1: return "\n";
    case 2: return "\r\n";
    case 3: return "\r";
    default: return {};
  }
}

// Sections with more lines than this get a key index once they are searched twice.
constexpr std::size_t kDirectSearchLines = 16;

}  // namespace

// A key line has a first non-blank that is neither '[' nor ';', an '=', and a non-blank key before
// it; "  a = b" gets ValueBegin 5, while " = b" and ";a=b" keep 0.
void ProfileFile::ClassifyLine(std::string_view t, Line& line) {
  std::size_t begin = 0;
  while (begin < t.size() && IsBlank(t[begin])) ++begin;
  if (begin >= t.size() || t[begin] == '[' || t[begin] == ';') return;
  const void* eqAt = std::memchr(t.data() + begin, '=', t.size() - begin);
  if (!eqAt) return;
  const std::size_t eq = std::size_t(static_cast<const char*>(eqAt) - t.data());
  std::size_t keyEnd = eq;
  while (keyEnd > begin && IsBlank(t[keyEnd - 1])) --keyEnd;
  // Only the first '=' splits, so values may hold more; a key needs a character before it, so
  // ValueBegin is at least 2, never the non-key 0.
  if (keyEnd > begin) line.ValueBegin = std::uint32_t(eq + 1);
}

std::string_view ProfileFile::Key(const Line& line) const {
  return TrimBlanks(Text(line).substr(0, line.ValueBegin - 1));
}

ProfileFile::Buffer& ProfileFile::Buffer::operator=(const Buffer& other) {
  if (this == &other) return *this;
  FData.reset(other.FSize ? new char[other.FSize] : nullptr);
  if (other.FSize) std::memcpy(FData.get(), other.FData.get(), other.FSize);
  FSize = FCapacity = other.FSize;
  return *this;
}

// At least doubles the capacity: size 90, capacity 100 and 20 more give 200. Lines hold offsets,
// not pointers, so moving the bytes leaves them valid.
void ProfileFile::Buffer::Reserve(std::size_t more) {
  if (FCapacity - FSize >= more) return;
  const std::size_t capacity = std::max(FSize + more, FCapacity * 2);
  std::unique_ptr<char[]> data(new char[capacity]);
  if (FSize) std::memcpy(data.get(), FData.get(), FSize);
  FData = std::move(data);
  FCapacity = capacity;
}

void ProfileFile::Buffer::Append(std::string_view bytes) {
  char* d = Room(bytes.size());
  if (!bytes.empty()) std::memcpy(d, bytes.data(), bytes.size());
  Commit(d + bytes.size());
}

// An offset at or past FSource's size places the line in FAdded: with 1000 source bytes and 20
// added it is 1020, and Text subtracts the 1000 again.
ProfileFile::Line ProfileFile::AddLine(std::string_view text, Eol eol) {
  Line line;
  line.Offset = FSource.size() + FAdded.Size();
  line.Length = std::uint32_t(text.size());
  line.LineEnd = eol;
  FAdded.Append(text);
  FAdded.Append(EolText(std::uint8_t(eol)));
  ClassifyLine(text, line);
  return line;
}

namespace {
// A line break in a value would end the line and let the rest pose as keys
// or sections: it is written as a blank. Blanks at either end, or a quote
// pair, would be lost on reading: such a value is written in quotes.
bool NeedsQuotes(char32_t first, char32_t last, std::size_t size) {
  const auto blank = [](char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // The value 'x' needs quotes, since Unquote would strip that pair; a lone quote mark does not.
  return blank(first) || blank(last) || (size >= 2 && (first == '"' || first == '\'') && last == first);
}
bool NeedsQuotes(QStringView value) {
  return !value.isEmpty() && NeedsQuotes(value.front().unicode(), value.back().unicode(), std::size_t(value.size()));
}
bool NeedsQuotes(std::string_view value) {
  return !value.empty() &&
         NeedsQuotes(char32_t(std::uint8_t(value.front())), char32_t(std::uint8_t(value.back())), value.size());
}
bool IsBreak(char c) { return c == '\r' || c == '\n'; }
}  // namespace

// Writes straight into FAdded's spare room: Room asks for the key, '=', two quotes (the 3), at
// most most value bytes and the ending, and Commit keeps only what was written. ValueBegin assumes
// a key without leading blanks, as callers trim it.
template <typename WriteValue>
ProfileFile::Line ProfileFile::AddKeyLineWith(std::string_view key, bool quotes, std::size_t most,
                                              WriteValue&& writeValue) {
  Line line;
  line.Offset = FSource.size() + FAdded.Size();
  line.ValueBegin = std::uint32_t(key.size() + 1);
  line.LineEnd = NewLineEnd();
  const std::string_view eolText = EolText(std::uint8_t(line.LineEnd));
  char* const start = FAdded.Room(key.size() + 3 + most + eolText.size());
  char* d = start;
  if (!key.empty()) std::memcpy(d, key.data(), key.size());
  d += key.size();
  *d++ = '=';
  if (quotes) *d++ = '"';
  d = writeValue(d);
  if (quotes) *d++ = '"';
  line.Length = std::uint32_t(d - start);
  for (const char c : eolText) *d++ = c;
  FAdded.Commit(d);
  return line;
}

// Three bytes per UTF-16 unit covers UTF-8's worst case (a surrogate pair is two units, four
// bytes); Windows-1252 needs one per unit.
ProfileFile::Line ProfileFile::AddKeyLine(std::string_view key, QStringView value) {
  // Converting first means the Offset below is taken against the re-parsed file and its emptied
  // FAdded.
  if (FWindows1252 && !FitsWindows1252(value)) ConvertToUtf8();  // its line ending is then the converted file's
  return AddKeyLineWith(key, NeedsQuotes(value), 3 * std::size_t(value.size()), [&](char* d) {
    return FWindows1252 ? EncodeWindows1252To(d, value, true) : EncodeUtf8To(d, value, true);
  });
}

// A UTF-8 file copies the bytes with breaks turned into blanks, so the size is exact; quotes are
// judged before that, so a value ending in a line break is written quoted and reads back with a
// trailing blank.
ProfileFile::Line ProfileFile::AddKeyLineUtf8(std::string_view key, std::string_view value) {
  if (FWindows1252) return AddKeyLine(key, QString::fromUtf8(value.data(), qsizetype(value.size())));
  return AddKeyLineWith(key, NeedsQuotes(value), value.size(), [&](char* d) {
    if (!value.empty()) std::memcpy(d, value.data(), value.size());
    std::replace_if(d, d + value.size(), IsBreak, ' ');
    return d + value.size();
  });
}

// Splits at LF, CRLF or a lone CR; the CR search stops at the next LF, so a, CR, LF, b ends its
// first line at the CR and steps two bytes.
ProfileFile ProfileFile::Parse(std::string bytes) {
  ProfileFile file;
  file.FSource = std::move(bytes);
  const std::string_view all(file.FSource);
  std::size_t pos = 0;
  if (all.substr(0, kBom.size()) == kBom) {
    file.FBom = true;
    pos = kBom.size();
  }
  // One character set for the whole file: any byte sequence after the byte-order mark that is not
  // valid UTF-8 makes it Windows-1252.
  file.FWindows1252 = !IsValidUtf8(all.substr(pos));
  const char* data = all.data();
  const std::size_t size = all.size();
  const bool anyCr = std::memchr(data + pos, '\r', size - pos) != nullptr;

  std::vector<Line>* target = &file.FPreamble;
  Block* block = nullptr;
  bool reserved = false;
  while (pos < size) {
    std::size_t end = size, next = size;
    Eol eol = Eol::None;
    const void* lf = std::memchr(data + pos, '\n', size - pos);
    if (lf) end = std::size_t(static_cast<const char*>(lf) - data);
    if (anyCr) {
      if (const void* cr = std::memchr(data + pos, '\r', end - pos))
        end = std::size_t(static_cast<const char*>(cr) - data);
    }
    if (end < size) {
      if (data[end] == '\n')
        eol = Eol::LF, next = end + 1;
      else if (end + 1 < size && data[end + 1] == '\n')
        eol = Eol::CRLF, next = end + 2;
      else
        eol = Eol::CR, next = end + 1;
    }
    // Only the last line can end with None, so this is the first break met, or None for a one-line
    // file without one.
    if (file.FLineEnd == Eol::None) file.FLineEnd = eol;

    Line line;
    line.Offset = pos;
    line.Length = std::uint32_t(end - pos);
    line.LineEnd = eol;
    const std::string_view text = all.substr(pos, end - pos);
    const std::string_view t = TrimBlanks(text);
    // Any line whose trimmed text starts with '[' is a header, never a key; the name runs to the
    // first ']' or the line's end, so "[ Foo ] x" names foo, and each header, duplicates too,
    // opens a new block.
    if (!t.empty() && t.front() == '[') {
      std::string_view name = t.substr(1);
      name = name.substr(0, name.find(']'));
      file.FBlocks.emplace_back();
      block = &file.FBlocks.back();
      block->Name = ToLower(TrimBlanks(name));
      block->Header = line;
      target = &block->Body;
    } else {
      ClassifyLine(text, line);
      // Preamble keys are kept for writing, but Find never reaches them.
      if (block && line.IsKey()) ++block->Keys;
      // Done once per parse, for the first list to reach 256 lines: 256 lines over 5120 bytes give
      // perLine 21, and 100000 bytes left reserve 256 + 100000/21*9/8 + 16 = 5628 lines.
      if (!reserved && target->size() == 256) {
        // A large section: room for the rest of the file, judged by its lines so far.
        const std::size_t perLine = (pos - target->front().Offset) / target->size() + 1;
        target->reserve(target->size() + (size - pos) / perLine * 9 / 8 + 16);
        reserved = true;
      }
      target->push_back(line);
    }
    pos = next;
  }
  return file;
}

bool ProfileFile::SerializeTo(const std::function<bool(std::string_view)>& put) const {
  if (!FWindows1252) return SerializeAsIs(put);
  // A Windows-1252 file whose changes took away every byte that is not UTF-8
  // would read back as UTF-8 ("\xC3\xA4" as one letter): it goes out as UTF-8.
  std::string bytes;
  SerializeAsIs([&](std::string_view piece) {
    bytes += piece;
    return true;
  });
  std::string_view body(bytes);
  if (FBom) body.remove_prefix(kBom.size());
  // All-ASCII bytes read alike in both sets, and bytes still not valid UTF-8 keep their
  // Windows-1252 meaning: both go out unchanged.
  const bool ascii = std::all_of(body.begin(), body.end(), [](char c) { return (c & 0x80) == 0; });
  if (ascii || !IsValidUtf8(body)) return put(bytes);
  return (!FBom || put(kBom)) && put(Windows1252ToUtf8(body));
}

// One open run stays in one buffer; a line joins it when it starts right after the run plus its
// pending ending and the buffer holds exactly that ending there. A source of a, LF, b, LF read as
// is goes out in one put of four bytes.
bool ProfileFile::SerializeAsIs(const std::function<bool(std::string_view)>& put) const {
  if (FBom && !put(kBom)) return false;
  // Lines that follow each other in a buffer, endings included, go out in one piece.
  const char* runBegin = nullptr;
  const char* runEnd = nullptr;
  const char* bufferEnd = nullptr;
  bool runInSource = false;
  Eol pending = Eol::None;
  bool first = true;
  const auto flush = [&] {
    const bool ok = runBegin == runEnd || put(std::string_view(runBegin, std::size_t(runEnd - runBegin)));
    runBegin = runEnd = nullptr;
    return ok;
  };
  const auto add = [&](const Line& line) {
    // A line that had no ending (the last of the file) gets one once another follows it.
    if (!first && pending == Eol::None) pending = NewLineEnd();
    first = false;
    const std::string_view eol = EolText(std::uint8_t(pending));
    const std::string_view text = Text(line);
    pending = line.LineEnd;
    const bool inSource = line.Offset < FSource.size();
    // An ending that changed (Write keeping an older one, or a None made explicit) differs from
    // the buffer's bytes and breaks the run.
    if (runBegin && inSource == runInSource && text.data() == runEnd + eol.size() &&
        std::size_t(bufferEnd - runEnd) >= eol.size() &&
        (eol.empty() || std::memcmp(runEnd, eol.data(), eol.size()) == 0)) {
      runEnd = text.data() + text.size();
      return true;
    }
    if (!flush()) return false;
    if (!eol.empty() && !put(eol)) return false;
    runInSource = inSource;
    bufferEnd = inSource ? FSource.data() + FSource.size() : FAdded.Data() + FAdded.Size();
    runBegin = text.data();
    runEnd = text.data() + text.size();
    return true;
  };
  for (const Line& l : FPreamble)
    if (!add(l)) return false;
  for (const Block& b : FBlocks) {
    if (!add(b.Header)) return false;
    for (const Line& l : b.Body)
      if (!add(l)) return false;
  }
  const std::string_view eol = EolText(std::uint8_t(pending));
  if (eol.empty()) return flush();
  if (runBegin && std::size_t(bufferEnd - runEnd) >= eol.size() && std::memcmp(runEnd, eol.data(), eol.size()) == 0)
    runEnd += eol.size();
  else if (!flush() || (!eol.empty() && !put(eol)))
    return false;
  return flush();
}

std::string ProfileFile::Serialize() const {
  std::string out;
  out.reserve(FSource.size() + FAdded.Size());
  SerializeTo([&](std::string_view piece) {
    out += piece;
    return true;
  });
  return out;
}

// At most half the slots are used, so probing always meets an empty slot, and sizes stay powers of
// two from 16 up, as the mask needs. A key already present in any case is not added, so the first
// of duplicates stays indexed.
void ProfileFile::IndexInsert(const Block& block, std::uint32_t bodyIndex) const {
  KeyIndex& index = block.Index;
  if ((index.Used + 1) * 2 > index.Slots.size()) {
    // Grow and re-insert, keeping the first of duplicate keys.
    std::vector<std::uint32_t> old;
    old.swap(index.Slots);
    index.Slots.assign(std::max<std::size_t>(16, old.size() * 2), 0);
    index.Used = 0;
    for (const std::uint32_t slot : old)
      if (slot != 0) IndexInsert(block, slot - 1);
  }
  const std::string_view key = Key(block.Body[bodyIndex]);
  const std::uint32_t mask = std::uint32_t(index.Slots.size() - 1);
  for (std::uint32_t i = HashLower(key) & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = index.Slots[i];
    if (slot == 0) {
      index.Slots[i] = bodyIndex + 1;
      ++index.Used;
      return;
    }
    if (EqualsIgnoreCase(Key(block.Body[slot - 1]), key)) return;
  }
}

// Lookups counts only for sections over kDirectSearchLines: a 100-line section is scanned on its
// first look-up and indexed on its second. Slots: the least power of two from 16 reaching
// Keys*2+2, so 20 keys need 42 and get 64.
const ProfileFile::Line* ProfileFile::FindInBlock(const Block& block, std::string_view lowerKey) const {
  // Small sections, and any section on its first look-up, are searched
  // directly; a large one searched again gets an index.
  if (!block.Indexed && (block.Body.size() <= kDirectSearchLines || block.Lookups++ == 0)) {
    for (const Line& l : block.Body)
      if (l.IsKey() && EqualsLower(Key(l), lowerKey)) return &l;
    return nullptr;
  }
  if (!block.Indexed) {
    block.Indexed = true;
    std::size_t slotCount = 16;
    while (slotCount < block.Keys * 2 + 2) slotCount *= 2;
    block.Index.Slots.assign(slotCount, 0);
    block.Index.Used = 0;
    for (std::uint32_t i = 0; i < block.Body.size(); ++i)
      if (block.Body[i].IsKey()) IndexInsert(block, i);
  }
  const KeyIndex& index = block.Index;
  const std::uint32_t mask = std::uint32_t(index.Slots.size() - 1);
  for (std::uint32_t i = HashLower(lowerKey) & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = index.Slots[i];
    if (slot == 0) return nullptr;
    if (EqualsLower(Key(block.Body[slot - 1]), lowerKey)) return &block.Body[slot - 1];
  }
}

// Names arrive trimmed and lowered; copies are searched in file order and the first holding the
// key wins.
const ProfileFile::Line* ProfileFile::Find(std::string_view lowerSection, std::string_view lowerKey) const {
  for (const Block& b : FBlocks)
    if (b.Name == lowerSection)
      if (const Line* l = FindInBlock(b, lowerKey)) return l;
  return nullptr;
}

QString ProfileFile::DecodeValue(std::string_view value) const {
  if (FWindows1252) return DecodeWindows1252(value);
  return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

std::string ProfileFile::DecodeValueUtf8(std::string_view value) const {
  if (FWindows1252) return Windows1252ToUtf8(value);
  return std::string(value);
}

std::optional<QString> ProfileFile::Read(std::string_view section, std::string_view key) const {
  const Line* l = Find(ToLower(TrimBlanks(section)), ToLower(TrimBlanks(key)));
  if (!l) return std::nullopt;
  return DecodeValue(Unquote(RawValue(*l)));
}

std::vector<std::pair<std::string, QString>> ProfileFile::SectionEntries(std::string_view section) const {
  std::vector<std::pair<std::string, QString>> entries;
  VisitSection(section, [&](std::string_view key, std::string_view value) {
    entries.emplace_back(std::string(key), DecodeValue(value));
  });
  return entries;
}

std::size_t ProfileFile::KeyCount(std::string_view section) const {
  const std::string lower = ToLower(TrimBlanks(section));
  std::size_t count = 0;
  for (const Block& b : FBlocks)
    if (b.Name == lower) count += b.Keys;
  return count;
}

// Runs the file through Serialize, Windows1252ToUtf8 and Parse: FSource becomes the converted
// text, FAdded empties, and every Line or Block reference taken before goes stale.
void ProfileFile::ConvertToUtf8() {
  // The value does not fit the old character set: the whole file becomes UTF-8.
  const bool bom = FBom;
  // The mark is held back from the conversion, then set again so the next serialisation writes it
  // first.
  FBom = false;
  *this = Parse(Windows1252ToUtf8(Serialize()));
  FBom = bom;
}

// A body of a=1 followed by two blank lines takes the new key at position 1.
ProfileFile::Block& ProfileFile::AppendKey(Block& block, Line line) {
  // After the section's last non-blank line, so that a blank separator line stays last.
  std::size_t at = block.Body.size();
  while (at > 0 && TrimBlanks(Text(block.Body[at - 1])).empty()) --at;
  // Such a line, the file's unbroken last one, would get NewLineEnd on writing anyway; storing it
  // keeps LineEnd equal to what is written, which SectionMatcher compares.
  if (at > 0 && block.Body[at - 1].LineEnd == Eol::None) block.Body[at - 1].LineEnd = NewLineEnd();
  if (at == 0 && block.Header.LineEnd == Eol::None) block.Header.LineEnd = NewLineEnd();
  block.Body.insert(block.Body.begin() + std::ptrdiff_t(at), line);
  ++block.Keys;
  // Only blank lines follow the insertion point, so no indexed position moves.
  if (block.Indexed) IndexInsert(block, std::uint32_t(at));
  return block;
}

void ProfileFile::Write(std::string_view section, std::string_view key, const QString& value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  const std::string lowerSection = ToLower(section);
  const std::string lowerKey = ToLower(key);
  Line line = AddKeyLine(key, value);  // may re-parse the file, so nothing is looked up before it

  if (const Line* found = Find(lowerSection, lowerKey)) {
    Line& existing = const_cast<Line&>(*found);
    // The line keeps its place and old ending, but its key takes the spelling passed in; the index
    // stays right, as position and lower-cased key are unchanged.
    line.LineEnd = existing.LineEnd;
    existing = line;
    return;
  }
  auto block = std::find_if(FBlocks.begin(), FBlocks.end(), [&](const Block& b) { return b.Name == lowerSection; });
  AppendKey(block == FBlocks.end() ? AppendSection(section, lowerSection) : *block, line);
}

// The header keeps the given case; the returned reference points into FBlocks and goes stale on
// the next push_back there.
ProfileFile::Block& ProfileFile::AppendSection(std::string_view section, std::string lowerName) {
  std::string header;
  header.reserve(section.size() + 2);
  header += '[';
  header += section;
  header += ']';
  Block fresh;
  fresh.Header = AddLine(header, NewLineEnd());
  fresh.Name = std::move(lowerName);
  FBlocks.push_back(std::move(fresh));
  return FBlocks.back();
}

void ProfileFile::EraseSection(std::string_view section) {
  const std::string lower = ToLower(TrimBlanks(section));
  std::erase_if(FBlocks, [&](const Block& b) { return b.Name == lower; });
}

ProfileFile::SectionWriter::SectionWriter(ProfileFile& file, std::string_view section)
    : FFile(file), FSection(TrimBlanks(section)), FLowerSection(ToLower(FSection)) {
  FFresh =
      std::none_of(file.FBlocks.begin(), file.FBlocks.end(), [&](const Block& b) { return b.Name == FLowerSection; });
}

// The fast path skips Find and any duplicate check, hence keys must differ; otherwise Add falls
// back to Write, which looks each key up.
void ProfileFile::SectionWriter::Add(std::string_view key, std::string_view value) {
  if (!FFresh || !FFile.FindFreshSection(*this)) {
    FFile.Write(FSection, key, QString::fromUtf8(value.data(), qsizetype(value.size())));
    return;
  }
  FFile.AddToSection(*this, FFile.AddKeyLineUtf8(TrimBlanks(key), value));
}

bool ProfileFile::FindFreshSection(SectionWriter& writer) const {
  // Once made, the section is the last one unless it was erased meanwhile;
  // then the writer goes on key by key.
  if (!writer.FCreated || (!FBlocks.empty() && FBlocks.back().Name == writer.FLowerSection)) return true;
  const bool there =
      std::any_of(FBlocks.begin(), FBlocks.end(), [&](const Block& b) { return b.Name == writer.FLowerSection; });
  writer.FFresh = there;
  return there;
}

// The section is made on the first Add, with Body room for the key count given to Reserve.
void ProfileFile::AddToSection(SectionWriter& writer, const Line& line) {
  if (!writer.FCreated) {
    writer.FCreated = true;
    AppendSection(writer.FSection, writer.FLowerSection).Body.reserve(writer.FKeys);
  }
  Block* block = &FBlocks.back();
  if (block->Name != writer.FLowerSection)
    block =
        &*std::find_if(FBlocks.begin(), FBlocks.end(), [&](const Block& b) { return b.Name == writer.FLowerSection; });
  AppendKey(*block, line);
}

// FBlock is set only for a UTF-8 file whose last block is the section's only copy, with a header
// exactly as AppendSection writes it: for Main, [Main] with the file's ending. [main], [ Main ] or
// a header without a break leave it null.
ProfileFile::SectionMatcher::SectionMatcher(const ProfileFile& file, std::string_view section) : FFile(file) {
  section = TrimBlanks(section);
  const std::string lower = ToLower(section);
  if (file.FWindows1252 || file.FBlocks.empty() || file.FBlocks.back().Name != lower) return;
  if (std::count_if(file.FBlocks.begin(), file.FBlocks.end(), [&](const Block& b) { return b.Name == lower; }) != 1)
    return;
  const Block& block = file.FBlocks.back();
  const std::string_view header = file.Text(block.Header);
  if (block.Header.LineEnd != file.NewLineEnd() || header.size() != section.size() + 2 || header.front() != '[' ||
      header.substr(1, section.size()) != section || header.back() != ']')
    return;
  FBlock = &block;
}

bool ProfileFile::SectionMatcher::Next(std::string_view key, std::string_view value) {
  key = TrimBlanks(key);
  if (!FBlock || FNext >= FBlock->Body.size()) return FBlock = nullptr, false;
  const Line& line = FBlock->Body[FNext];
  std::string_view text = FFile.Text(line);
  // Mirrors AddKeyLineWith: the key at the line's start, '=' right after, the file's ending, and
  // quotes exactly when NeedsQuotes(value). A line like k = v, or a last line without a break,
  // never matches.
  bool same = line.IsKey() && line.LineEnd == FFile.NewLineEnd() && line.ValueBegin == key.size() + 1 &&
              text.substr(0, key.size()) == key && text[key.size()] == '=';
  if (same) {
    text.remove_prefix(key.size() + 1);
    if (NeedsQuotes(value)) {
      same = text.size() >= 2 && text.front() == '"' && text.back() == '"';
      text = same ? text.substr(1, text.size() - 2) : text;
    }
    // A value with a line break never matches (the line has a blank there);
    // it is then written anew, to the same effect.
    same = same && text.size() == value.size() && std::memcmp(text.data(), value.data(), value.size()) == 0;
  }
  if (!same) return FBlock = nullptr, false;
  ++FNext;
  return true;
}

// A blank or comment line in the section either fails Next or, left over at the end, keeps this
// false.
bool ProfileFile::SectionMatcher::AtEnd() const { return FBlock && FNext == FBlock->Body.size(); }
