// Fuzzes the profile engine against a plain model of the INI rules, kept as a
// list of lines. Any bytes parse and serialise back unchanged; every read
// agrees with the model (case, blanks, quotes, first of duplicates, only the
// first copy of a section, a leading U+FEFF kept, each key and value in
// UTF-8 where it is valid and in Windows-1252 where not, UTF-16 after its
// mark); each change (replace a key, add a key, add a section, erase a
// section, a value beyond Windows-1252) gives exactly the bytes the model
// predicts, so every line the change does not concern survives byte for byte.
#include "check.h"
#include "core/ini/ini_file.h"
#include "core/ini/profile_file.h"
#include "core/ini/text_encoding.h"
#include "support/profile_entries.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// UTF-8 validity one byte at a time, by the table of well-formed sequences.
bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if (c == 0xE0)
      n = 2, lo = 0xA0;
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
      n = 2;
    else if (c == 0xED)
      n = 2, hi = 0x9F;
    else if (c == 0xF0)
      n = 3, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3)
      n = 3;
    else if (c == 0xF4)
      n = 3, hi = 0x8F;
    else
      return false;
    if (s.size() - i <= n) return false;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (std::size_t k = 2; k <= n; ++k) {
      const auto ck = static_cast<unsigned char>(s[i + k]);
      if (ck < 0x80 || ck > 0xBF) return false;
    }
    i += n + 1;
  }
  return true;
}

struct ModelLine {
  std::string Text;
  std::string Bytes;  // what the file holds for the text (not UTF-16)
  std::string Eol;    // "", "\n", "\r\n" or "\r"
  bool IsHeader = false;
  std::string Section;  // of a header: its name, trimmed, lower case
  bool IsKey = false;
  std::string Key;  // as spelled in the file
  std::string RawValue;
};

ModelLine Classify(std::string text, std::string eol) {
  ModelLine line;
  const std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '[') {
    line.IsHeader = true;
    std::string_view name = t.substr(1);
    name = name.substr(0, name.find(']'));
    line.Section = Lower(Trim(name));
  } else if (!t.empty() && t.front() != ';') {
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::size_t eq = text.find('=', begin);
    if (eq != std::string::npos) {
      const std::string_view key = Trim(std::string_view(text).substr(begin, eq - begin));
      if (!key.empty()) {
        line.IsKey = true;
        line.Key = std::string(key);
        line.RawValue = text.substr(eq + 1);
      }
    }
  }
  line.Text = std::move(text);
  line.Eol = std::move(eol);
  return line;
}

std::string PreparedValue(std::string text, bool quoted = true) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto quote = [](char c) { return c == '"' || c == '\''; };
  if (quoted && !text.empty() &&
      (blank(text.front()) || blank(text.back()) ||
       (text.size() >= 2 && quote(text.front()) && text.back() == text.front())))
    text = '"' + text + '"';
  return text;
}

// Values are handed to the engine in UTF-8, as the program hands them: the
// input's bytes with every one that is not UTF-8 as U+FFFD.
std::string AsText(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = 1;
    while (n <= 4 && i + n <= bytes.size() && !ValidUtf8(bytes.substr(i, n))) ++n;
    if (n <= 4 && i + n <= bytes.size()) {
      out += bytes.substr(i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// UTF-16 code units to UTF-8, a lone surrogate encoded by its number.
std::string FromUtf16(std::string_view bytes, bool big) {
  std::vector<char32_t> units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(big ? char32_t(a << 8 | b) : char32_t(b << 8 | a));
  }
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    } else {
      out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
              char(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

std::string ToUtf16(std::string_view text, bool big) {
  std::string out;
  const auto unit = [&](char32_t u) {
    const char hi = char(u >> 8), lo = char(u & 0xFF);
    out += big ? std::string{hi, lo} : std::string{lo, hi};
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

class Model {
 public:
  static Model Parse(std::string_view bytes) {
    Model m;
    std::string utf16;
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
      m.FUtf16 = bytes.substr(0, 2);
      bytes.remove_prefix(2);
      if (bytes.size() % 2 == 1) m.FOdd = bytes.substr(bytes.size() - 1);
      utf16 = FromUtf16(bytes, m.FUtf16 == "\xFE\xFF");
      bytes = utf16;
    } else if (bytes.substr(0, kBom.size()) == kBom) {
      m.FBom = true;
      bytes.remove_prefix(kBom.size());
    }
    m.FRecoded = m.FUtf16.empty() && !ValidUtf8(bytes);
    bool utf8BeyondAscii = false;
    // Each part of a line, its key and its value or the line whole, in
    // UTF-8 where it is valid, else in Windows-1252.
    const auto decode = [&](std::string_view part) {
      const bool ascii = std::all_of(part.begin(), part.end(), [](char c) { return (unsigned char)c < 0x80; });
      if (ascii || ValidUtf8(part)) {
        utf8BeyondAscii = utf8BeyondAscii || !ascii;
        return std::string(part);
      }
      const std::string text = Windows1252ToUtf8(part);
      m.FRecodedTexts.insert(std::string(Trim(text)));
      m.FRecodedTexts.insert(Unquoted(text));
      return text;
    };
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      std::size_t end = pos;
      while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
      std::string eol;
      if (end < bytes.size())
        eol = bytes.substr(end, bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
      if (m.FLineEnd.empty()) m.FLineEnd = eol;
      const std::string raw(bytes.substr(pos, end - pos));
      std::string text = raw;
      if (m.FRecoded) {
        const std::size_t eq = raw.find('=');
        text = eq == std::string::npos
                   ? decode(raw)
                   : decode(std::string_view(raw).substr(0, eq)) + "=" + decode(std::string_view(raw).substr(eq + 1));
      }
      m.FLines.push_back(Classify(text, eol));
      m.FLines.back().Bytes = raw;
      pos = end + eol.size();
    }
    if (m.FLineEnd.empty()) m.FLineEnd = "\n";
    m.FOlderProgramsFile = m.FRecoded && !utf8BeyondAscii;
    return m;
  }

  // Every line as the file holds it; a line written anew in the bytes its
  // parts are given (Encoded).
  std::string Bytes() const {
    std::string body;
    if (!FUtf16.empty()) {
      for (const ModelLine& l : FLines) body += l.Text + l.Eol;
      return FUtf16 + ToUtf16(body, FUtf16 == "\xFE\xFF") + FOdd;
    }
    for (const ModelLine& l : FLines) body += l.Bytes + l.Eol;
    return (FBom ? std::string(kBom) : std::string()) + body;
  }

  bool Windows1252() const { return FOlderProgramsFile; }

  // Section names (lower case) in the order they first appear.
  std::vector<std::string> Sections() const {
    std::vector<std::string> names;
    for (const ModelLine& l : FLines)
      if (l.IsHeader && std::find(names.begin(), names.end(), l.Section) == names.end()) names.push_back(l.Section);
    return names;
  }

  // Every key line of the section's first copy, in file order.
  std::vector<const ModelLine*> Entries(std::string_view lowerSection) const {
    std::vector<const ModelLine*> out;
    int copies = 0;
    bool inside = false;
    for (const ModelLine& l : FLines) {
      if (l.IsHeader) {
        inside = l.Section == lowerSection && ++copies == 1;
      } else if (l.IsKey && inside) {
        out.push_back(&l);
      }
    }
    return out;
  }

  // The value byte for byte (a leading U+FEFF too), blanks and one pair of quotes taken off.
  std::string Decode(std::string_view raw) const {
    raw = Trim(raw);
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
      raw = raw.substr(1, raw.size() - 2);
    return std::string(raw);
  }

  std::optional<std::string> Read(std::string_view section, std::string_view key) const {
    const std::string lowerKey = Lower(Trim(key));
    for (const ModelLine* l : Entries(Lower(Trim(section))))
      if (Lower(l->Key) == lowerKey) return Decode(l->RawValue);
    return std::nullopt;
  }

  void Write(std::string_view section, std::string_view key, const std::string& value) {
    section = Trim(section);
    key = Trim(key);
    const std::string encoded = PreparedValue(value);
    const std::string lowerSection = Lower(section), lowerKey = Lower(key);
    const std::string line = std::string(key) + "=" + encoded;
    // The value's own part, inside the quotes a blank at either end asks for.
    const std::string inner = PreparedValue(value, false);
    const std::string quote = encoded.size() > inner.size() ? "\"" : "";
    const std::string lineBytes = Encoded(std::string(key)) + "=" + quote + Encoded(inner) + quote;

    // Replace the first key of that name in the section's first copy.
    int copies = 0;
    bool inside = false;
    for (ModelLine& l : FLines) {
      if (l.IsHeader) {
        inside = l.Section == lowerSection && ++copies == 1;
      } else if (l.IsKey && inside && Lower(l.Key) == lowerKey) {
        l = Classify(line, l.Eol);
        l.Bytes = lineBytes;
        return;
      }
    }
    // Or add it after the last non-blank line of the section's first copy.
    for (std::size_t h = 0; h < FLines.size(); ++h) {
      if (!FLines[h].IsHeader || FLines[h].Section != lowerSection) continue;
      std::size_t end = h + 1;
      while (end < FLines.size() && !FLines[end].IsHeader) ++end;
      std::size_t at = end;
      while (at > h + 1 && Trim(FLines[at - 1].Text).empty()) --at;
      if (FLines[at - 1].Eol.empty()) FLines[at - 1].Eol = FLineEnd;
      FLines.insert(FLines.begin() + std::ptrdiff_t(at), Classify(line, FLineEnd));
      FLines[at].Bytes = lineBytes;
      return;
    }
    // Or add a section at the end of the file.
    if (!FLines.empty() && FLines.back().Eol.empty()) FLines.back().Eol = FLineEnd;
    const std::string header = "[" + std::string(section) + "]";
    FLines.push_back(Classify(header, FLineEnd));
    const std::size_t eq = header.find('=');
    FLines.back().Bytes = eq == std::string::npos
                              ? Encoded(header)
                              : Encoded(header.substr(0, eq)) + "=" + Encoded(header.substr(eq + 1));
    FLines.push_back(Classify(line, FLineEnd));
    FLines.back().Bytes = lineBytes;
  }

  void Erase(std::string_view section) {
    const std::string lower = Lower(Trim(section));
    // The first copy only: a second one becomes the section.
    std::vector<ModelLine> kept;
    int copies = 0;
    bool inside = false;
    for (ModelLine& l : FLines) {
      if (l.IsHeader) inside = l.Section == lower && ++copies == 1;
      if (!inside) kept.push_back(std::move(l));
    }
    FLines = std::move(kept);
  }

 private:
  // A part written anew: in a file with parts read as Windows-1252, a text
  // read so goes back so; in an older program's file (nothing beyond ASCII
  // in UTF-8) what fits Windows-1252 and would not pass for UTF-8 goes so.
  std::string Encoded(const std::string& part) const {
    if (!FRecoded || part.empty()) return part;
    if (FRecodedTexts.count(part))
      if (const auto bytes = Utf8ToWindows1252(part)) return *bytes;
    const bool ascii = std::all_of(part.begin(), part.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (FOlderProgramsFile && !ascii)
      if (const auto bytes = Utf8ToWindows1252(part); bytes && !ValidUtf8(*bytes)) return *bytes;
    return part;
  }

  static std::string Unquoted(std::string_view text) {
    text = Trim(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
      text = text.substr(1, text.size() - 2);
    return std::string(text);
  }

  bool FBom = false;
  bool FRecoded = false;            // some part was read as Windows-1252
  bool FOlderProgramsFile = false;  // and none beyond ASCII as UTF-8
  std::set<std::string> FRecodedTexts;
  std::string FUtf16;    // its mark: "\xFF\xFE" little-endian, "\xFE\xFF" big-endian
  std::string FOdd;      // the last byte of a UTF-16 file of odd length
  std::string FLineEnd;  // the file's own, from its first line ending
  std::vector<ModelLine> FLines;
};

std::string Show(const std::optional<std::string>& value) { return value ? "\"" + Printable(*value) + "\"" : "(none)"; }

// The engine reads exactly what the model reads.
void Compare(const ProfileFile& file, const Model& model, const char* step) {
  const std::string where = std::string(step) + ": ";
  const std::string bytes = file.Serialize();
  FUZZ_CHECK(bytes == model.Bytes(),
             where + "written bytes " + Printable(bytes) + " expected " + Printable(model.Bytes()));
  FUZZ_CHECK(file.IsWindows1252() == model.Windows1252(), where + "character set");

  std::vector<std::string> sections = model.Sections();
  sections.push_back("nudgel absent section");
  for (const std::string& section : sections) {
    const auto entries = SectionEntries(file, section);
    const auto expected = model.Entries(section);
    FUZZ_CHECK(entries.size() == expected.size(), where + "entries of [" + Printable(section) + "]");
    FUZZ_CHECK(KeyCount(file, section) == expected.size(), where + "key count of [" + Printable(section) + "]");
    std::map<std::string, bool> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      FUZZ_CHECK(entries[i].first == expected[i]->Key, where + "entry key " + Printable(entries[i].first));
      const std::string value = model.Decode(expected[i]->RawValue);
      FUZZ_CHECK(entries[i].second == value, where + "entry value of " + Printable(entries[i].first));
      if (seen.emplace(Lower(expected[i]->Key), true).second) {
        // The first of duplicate keys wins; the case of the name does not matter.
        const auto read = file.Read(section, expected[i]->Key);
        FUZZ_CHECK(read && *read == value, where + "Read [" + Printable(section) + "] " + Printable(expected[i]->Key) +
                                               " = " + Show(read) + ", expected " + Show(value));
        FUZZ_CHECK(file.Read(Upper(section), Upper(expected[i]->Key)) == read, where + "Read in upper case");
        if (const auto number = ParseIniInteger(value))
          FUZZ_CHECK(ParseIniInteger(std::to_string(*number)) == number, where + "integer " + Printable(value));
      }
    }
    FUZZ_CHECK(!file.Read(section, "nudgel absent key"), where + "a key that is not there");
  }
}

const std::string kValues[] = {
    " leading", "trailing\t", "\"quoted\"", "'single'",  "line\r\nbreak", "Grüße €",
    "日本語",   "",           "\"",         "a=b ; [c]", "0x10",          "-7",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // Unchanged, the file comes back byte for byte and reads as the model does.
  ProfileFile file = ProfileFile::Parse(input);
  FUZZ_CHECK(file.Serialize() == input, "round trip of " + Printable(input));
  Model model = Model::Parse(input);
  Compare(file, model, "parsed");

  // Values and names for the changes come from the input itself.
  std::string_view lastLine(input);
  if (const std::size_t nl = lastLine.find_last_of("\r\n", lastLine.size() >= 2 ? lastLine.size() - 2 : 0);
      nl != std::string_view::npos)
    lastLine.remove_prefix(nl + 1);
  lastLine = lastLine.substr(0, 200);
  const std::string fromInput = AsText(lastLine);
  const std::string& fixed = kValues[size % std::size(kValues)];

  // Names come from the file.
  const std::vector<std::string> sections = model.Sections();
  std::string section = sections.empty() ? std::string("Tasks") : sections[size % sections.size()];
  std::string key = "Date0";
  std::vector<std::string> keys;
  for (const ModelLine* l : model.Entries(section)) keys.push_back(l->Key);
  if (!keys.empty()) key = keys[(size / 7) % keys.size()];

  const auto step = [&](const char* name, auto&& change) {
    change(file, model);
    Compare(file, model, name);
  };
  step("replace a key", [&](ProfileFile& f, Model& m) {
    f.Write(section, key, fromInput);
    m.Write(section, key, fromInput);
  });
  step("add a key", [&](ProfileFile& f, Model& m) {
    f.Write(section, "NudgelNew", fixed);
    m.Write(section, "NudgelNew", fixed);
  });
  step("add a section", [&](ProfileFile& f, Model& m) {
    f.Write(" Nudgel ", "Message0", fixed);
    m.Write(" Nudgel ", "Message0", fixed);
  });
  if (!sections.empty()) {
    const std::string& erased = sections[(size / 3) % sections.size()];
    step("erase a section", [&](ProfileFile& f, Model& m) {
      f.EraseSection(erased);
      m.Erase(erased);
    });
    step("write after erasing", [&](ProfileFile& f, Model& m) {
      f.Write(erased, "TaskCount", "1");
      m.Write(erased, "TaskCount", "1");
    });
  }
  // A file read back holds the texts it held in memory, in whichever
  // character set it was written.
  {
    const std::string now = file.Serialize();
    const ProfileFile reread = ProfileFile::Parse(now);
    const Model layout = Model::Parse(now);
    for (const std::string& name : layout.Sections())
      for (const ModelLine* l : layout.Entries(name))
        FUZZ_CHECK(reread.Read(name, l->Key) == file.Read(name, l->Key),
                   "[" + Printable(name) + "] " + Printable(l->Key) + " reads back as " +
                       Show(reread.Read(name, l->Key)) + ", held " + Show(file.Read(name, l->Key)));
  }
  step("a value beyond Windows-1252", [&](ProfileFile& f, Model& m) {
    f.Write(section, key, "Ω " + fromInput);
    m.Write(section, key, "Ω " + fromInput);
  });

  // What was written reads back from the file as written.
  const std::string written = file.Serialize();
  Compare(ProfileFile::Parse(written), Model::Parse(written), "read back");
  const auto readBack = ProfileFile::Parse(written).Read(section, key);
  std::string expected = "Ω " + fromInput;
  std::replace(expected.begin(), expected.end(), '\r', ' ');
  std::replace(expected.begin(), expected.end(), '\n', ' ');
  FUZZ_CHECK(readBack == expected, "value read back " + Show(readBack) + ", expected " + Show(expected));

  return 0;
}
