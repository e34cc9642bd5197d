/*
 * Reads and edits an INI file while keeping the lines it does not change as they were. Lines are
 * split on LF, CRLF or CR with each line's own ending kept; they are grouped into a preamble and
 * into blocks that each start at a bracketed header, and they are written back in order. Section
 * and key names match without regard to ASCII case. Values decode as UTF-8, or as Windows-1252
 * when the bytes are not valid UTF-8; a written value that Windows-1252 cannot hold turns the
 * whole file into UTF-8. Lookups scan small sections and use an open-addressing index, built on
 * first use, for large ones; Write keeps that index current.
 */
#include "profile_file.h"

#include "text_encoding.h"

#include <algorithm>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Lowering is ASCII only; every other byte passes unchanged, so matching does not depend on the
// file's encoding.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// Only text is folded, so lower must already be lowercase.
bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lower[i]) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// This is 32-bit FNV-1a over the lowered bytes, so keys that differ only in case hash alike.
std::uint32_t HashLower(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (const char c : s) h = (h ^ std::uint8_t(Lower(c))) * 16777619u;
  return h;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

// A key line starts, after blanks, with neither '[' nor ';' and has a non-blank name before its
// first '='. The key ends before the blanks ahead of that '=', and the value starts right after
// it. For example, "  Name = x" gives KeyBegin 2, KeyLength 4 and ValueBegin 8.
ProfileFile::Line ProfileFile::ParseLine(std::string text, Eol eol) {
  Line line;
  line.LineEnd = eol;
  const std::string_view t(text);
  std::size_t begin = 0;
  while (begin < t.size() && IsBlank(t[begin])) ++begin;
  const std::size_t eq = t.find('=', begin);
  if (begin < t.size() && t[begin] != '[' && t[begin] != ';' && eq != std::string_view::npos) {
    std::size_t keyEnd = eq;
    while (keyEnd > begin && IsBlank(t[keyEnd - 1])) --keyEnd;
    if (keyEnd > begin) {
      line.IsKey = true;
      line.KeyBegin = std::uint32_t(begin);
      line.KeyLength = std::uint32_t(keyEnd - begin);
      line.ValueBegin = std::uint32_t(eq + 1);
    }
  }
  line.Text = std::move(text);
  return line;
}

ProfileFile ProfileFile::Parse(std::string bytes) {
  ProfileFile file;
  std::string_view all(bytes);
  // A leading UTF-8 byte order mark is kept out of the lines; Serialize puts it back.
  if (all.substr(0, kBom.size()) == kBom) {
    file.FBom = true;
    all.remove_prefix(kBom.size());
  }
  // The encoding is decided once for the whole file, after the mark: any byte sequence that is not
  // valid UTF-8 makes every value read as Windows-1252.
  file.FWindows1252 = !IsValidUtf8(all);

  // Lines before the first header belong to the preamble.
  std::vector<Line>* target = &file.FPreamble;
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find_first_of("\r\n", pos);
    Eol eol = Eol::None;
    std::size_t next = all.size();
    // A CR directly followed by LF is one CRLF ending. A CR at the very end, or before any other
    // character, is a CR ending on its own. A last line without an ending gets None.
    if (end == std::string_view::npos) {
      end = all.size();
    } else if (all[end] == '\n') {
      eol = Eol::LF, next = end + 1;
    } else if (end + 1 < all.size() && all[end + 1] == '\n') {
      eol = Eol::CRLF, next = end + 2;
    } else {
      eol = Eol::CR, next = end + 1;
    }
    // The first line's ending becomes the file's; a file made of one unterminated line keeps None.
    if (file.FLineEnd == Eol::None) file.FLineEnd = eol;

    Line line = ParseLine(std::string(all.substr(pos, end - pos)), eol);
    const std::string_view t = Trim(line.Text);
    // A header is recognised on the trimmed text. Its name is what lies between '[' and the first
    // ']', trimmed and lowered; for example, "[ Main ]" gives "main". When there is no ']', the
    // rest of the line is the name.
    if (!t.empty() && t.front() == '[') {
      Block block;
      std::string_view name = t.substr(1);
      name = name.substr(0, name.find(']'));
      block.Name = ToLower(Trim(name));
      block.Header = std::move(line);
      file.FBlocks.push_back(std::move(block));
      // The lines that follow go into this block until the next header.
      target = &file.FBlocks.back().Body;
    } else {
      target->push_back(std::move(line));
    }
    pos = next;
  }
  return file;
}

std::string ProfileFile::Serialize() const {
  // This reserves the text of every line plus at most two ending bytes each and the mark, which is
  // an upper bound on the output.
  std::size_t size = kBom.size();
  for (const Line& l : FPreamble) size += l.Text.size() + 2;
  for (const Block& b : FBlocks) {
    size += b.Header.Text.size() + 2;
    for (const Line& l : b.Body) size += l.Text.size() + 2;
  }
  std::string out;
  out.reserve(size);
  if (FBom) out += kBom;

  // A line that had no ending (the last of the file) gets one once another follows it.
  Eol pending = Eol::None;
  bool first = true;
  const auto put = [&](const Line& line) {
    if (!first && pending == Eol::None) pending = NewLineEnd();
    switch (pending) {
      case Eol::LF: out += '\n'; break;
      case Eol::CRLF: out += "\r\n"; break;
      case Eol::CR: out += '\r'; break;
      case Eol::None: break;
    }
    out += line.Text;
    pending = line.LineEnd;
    first = false;
  };
  for (const Line& l : FPreamble) put(l);
  for (const Block& b : FBlocks) {
    put(b.Header);
    for (const Line& l : b.Body) put(l);
  }
  // The last line's own ending is written as it was, so a file that ended without a newline still
  // does.
  switch (pending) {
    case Eol::LF: out += '\n'; break;
    case Eol::CRLF: out += "\r\n"; break;
    case Eol::CR: out += '\r'; break;
    case Eol::None: break;
  }
  return out;
}

// Slots hold a body position plus one, with 0 meaning empty, and collisions probe linearly. The
// table's size is a power of two, and it is kept at most half full.
void ProfileFile::IndexInsert(const Block& block, std::uint32_t bodyIndex) {
  KeyIndex& index = block.Index;
  // For example, with 16 slots the eighth key still fits, since (7 + 1) * 2 = 16. The ninth first
  // grows the table to 32, since (8 + 1) * 2 = 18 > 16. An empty slot vector grows to 16 on the
  // first insert.
  if ((index.Used + 1) * 2 > index.Slots.size()) {
    // Grow and re-insert, keeping the first of duplicate keys.
    std::vector<std::uint32_t> old;
    old.swap(index.Slots);
    index.Slots.assign(std::max<std::size_t>(16, old.size() * 2), 0);
    index.Used = 0;
    for (const std::uint32_t slot : old)
      if (slot != 0) IndexInsert(block, slot - 1);
  }
  const std::string_view key = block.Body[bodyIndex].Key();
  // Sizes start at 16 and only double, so the mask wraps the probe around the table.
  const std::uint32_t mask = std::uint32_t(index.Slots.size() - 1);
  for (std::uint32_t i = HashLower(key) & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = index.Slots[i];
    if (slot == 0) {
      index.Slots[i] = bodyIndex + 1;
      ++index.Used;
      return;
    }
    // A key that is already present keeps its slot, so the earliest line of a duplicate key stays
    // the one found.
    if (EqualsLower(block.Body[slot - 1].Key(), ToLower(key))) return;
  }
}

const ProfileFile::Line* ProfileFile::FindInBlock(const Block& block, std::string_view lowerKey) {
  // Small sections are searched directly; large ones get an index on first use.
  if (!block.Indexed && block.Body.size() <= 16) {
    for (const Line& l : block.Body)
      if (l.IsKey && EqualsLower(l.Key(), lowerKey)) return &l;
    return nullptr;
  }
  // The index is built in body order, so the first of several equal keys wins, just as it does in
  // the direct search.
  if (!block.Indexed) {
    block.Indexed = true;
    block.Index.Slots.assign(16, 0);
    block.Index.Used = 0;
    for (std::uint32_t i = 0; i < block.Body.size(); ++i)
      if (block.Body[i].IsKey) IndexInsert(block, i);
  }
  const KeyIndex& index = block.Index;
  const std::uint32_t mask = std::uint32_t(index.Slots.size() - 1);
  // The probe stops at the first empty slot; because the table is at most half full, that slot is
  // always reached.
  for (std::uint32_t i = HashLower(lowerKey) & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = index.Slots[i];
    if (slot == 0) return nullptr;
    if (EqualsLower(block.Body[slot - 1].Key(), lowerKey)) return &block.Body[slot - 1];
  }
}

// Sections are searched in file order; a later section with the same name is searched only when
// the earlier ones lack the key.
const ProfileFile::Line* ProfileFile::Find(std::string_view lowerSection, std::string_view lowerKey) const {
  for (const Block& b : FBlocks)
    if (b.Name == lowerSection)
      if (const Line* l = FindInBlock(b, lowerKey)) return l;
  return nullptr;
}

ProfileFile::Line* ProfileFile::Find(std::string_view lowerSection, std::string_view lowerKey) {
  return const_cast<Line*>(std::as_const(*this).Find(lowerSection, lowerKey));
}

// Blanks at both ends go first, then one matching pair of quotes; for example, ' "a b" ' reads as
// a b. A lone quote character is kept.
QString ProfileFile::DecodeValue(std::string_view raw) const {
  raw = Trim(raw);
  if (raw.size() >= 2 && IsQuote(raw.front()) && raw.back() == raw.front()) raw = raw.substr(1, raw.size() - 2);
  if (FWindows1252) return DecodeWindows1252(raw);
  return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

std::optional<QString> ProfileFile::Read(std::string_view section, std::string_view key) const {
  // Names are trimmed and lowered here, so callers may pass any case.
  const Line* l = Find(ToLower(Trim(section)), ToLower(Trim(key)));
  if (!l) return std::nullopt;
  return DecodeValue(std::string_view(l->Text).substr(l->ValueBegin));
}

// Keys keep their spelling from the file, and values decode as in Read. Every section of the name
// contributes in file order, and duplicate keys all appear.
std::vector<std::pair<std::string, QString>> ProfileFile::SectionEntries(std::string_view section) const {
  const std::string lower = ToLower(Trim(section));
  std::vector<std::pair<std::string, QString>> entries;
  for (const Block& b : FBlocks)
    if (b.Name == lower)
      for (const Line& l : b.Body)
        if (l.IsKey) entries.emplace_back(std::string(l.Key()), DecodeValue(std::string_view(l.Text).substr(l.ValueBegin)));
  return entries;
}

// This counts key lines in every section of the name, duplicates included, so the count can exceed
// the number of keys Read can reach.
std::size_t ProfileFile::KeyCount(std::string_view section) const {
  const std::string lower = ToLower(Trim(section));
  std::size_t count = 0;
  for (const Block& b : FBlocks)
    if (b.Name == lower) count += std::size_t(std::count_if(b.Body.begin(), b.Body.end(), [](const Line& l) { return l.IsKey; }));
  return count;
}

std::string ProfileFile::EncodeValue(const QString& value) {
  // A line break would end the line and let the rest pose as keys or sections.
  QString text = value;
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  // Blanks at either end, or a quote pair, would be lost on reading: quote the value.
  const bool needsQuotes = !text.isEmpty() && (text.front() == ' ' || text.front() == '\t' ||
                                               text.back() == ' ' || text.back() == '\t' ||
                                               (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
                                                text.back() == text.front()));
  if (needsQuotes) text = '"' + text + '"';

  if (FWindows1252) {
    // A value that Windows-1252 can hold is returned in that encoding, and the file stays as it
    // is.
    if (auto bytes = EncodeWindows1252(text)) return *bytes;
    // The value does not fit the old character set: the whole file becomes UTF-8.
    const bool bom = FBom;
    FBom = false;
    *this = Parse(Windows1252ToUtf8(Serialize()));
    FBom = bom;
  }
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), std::size_t(utf8.size()));
}

void ProfileFile::Write(std::string_view section, std::string_view key, const QString& value) {
  section = Trim(section);
  key = Trim(key);
  const std::string lowerSection = ToLower(section);
  const std::string lowerKey = ToLower(key);
  std::string text(key);
  text += '=';
  text += EncodeValue(value);  // may re-parse the file, so nothing is looked up before it

  if (Line* existing = Find(lowerSection, lowerKey)) {
    *existing = ParseLine(std::move(text), existing->LineEnd);
    return;
  }
  // Otherwise the key goes into the first section of that name, or into a new section appended at
  // the end of the file.
  auto block = std::find_if(FBlocks.begin(), FBlocks.end(), [&](const Block& b) { return b.Name == lowerSection; });
  if (block == FBlocks.end()) {
    Block fresh;
    std::string header;
    header.reserve(section.size() + 2);
    header += '[';
    header += section;
    header += ']';
    // The header keeps the caller's spelling of the section; only the lowered name is used for
    // matching.
    fresh.Header = ParseLine(std::move(header), NewLineEnd());
    fresh.Name = lowerSection;
    fresh.Indexed = true;  // starts empty, so its index is complete from the start
    fresh.Index.Slots.assign(16, 0);
    FBlocks.push_back(std::move(fresh));
    block = FBlocks.end() - 1;
  }
  // After the section's last non-blank line, so that a blank separator line stays last.
  std::size_t at = block->Body.size();
  while (at > 0 && Trim(block->Body[at - 1].Text).empty()) --at;
  // For example, a body of "a=1", "", "" gives an insertion point of 1, so the key goes between
  // a=1 and the blank lines.
  Line line = ParseLine(std::move(text), NewLineEnd());
  // The line before the new one had no ending because it was the file's last, so it gets one and
  // the two stay separate lines.
  if (at > 0 && block->Body[at - 1].LineEnd == Eol::None) block->Body[at - 1].LineEnd = NewLineEnd();
  // When the body holds nothing before the insertion point, the header is the line that needs an
  // ending.
  if (at == 0 && block->Header.LineEnd == Eol::None) block->Header.LineEnd = NewLineEnd();
  if (at < block->Body.size()) line.LineEnd = NewLineEnd();
  block->Body.insert(block->Body.begin() + std::ptrdiff_t(at), std::move(line));
  // Only blank lines follow the insertion point, so no indexed position moves.
  if (block->Indexed) IndexInsert(*block, std::uint32_t(at));
}

// Every section of that name goes, with all its lines; the preamble is left as it is.
void ProfileFile::EraseSection(std::string_view section) {
  const std::string lower = ToLower(Trim(section));
  std::erase_if(FBlocks, [&](const Block& b) { return b.Name == lower; });
}
