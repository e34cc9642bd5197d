/*
 * Decodes a non-UTF-16 INI file line by line, each part kept or recoded from Windows-1252 on its
 * own and recorded with its offsets in both text and bytes, and decides when new text goes back in
 * Windows-1252.
 */
#include "value_encoding.h"

#include "text_encoding.h"

namespace {
bool Ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

TDecodedText DecodeParts(std::string_view bytes) {
  TDecodedText decoded;
  decoded.Text.reserve(bytes.size() + bytes.size() / 8);
  bool anyUtf8 = false;
  const auto part = [&](std::size_t from, std::size_t to) {
    const std::string_view raw = bytes.substr(from, to - from);
    if (Ascii(raw) || IsValidUtf8(raw)) {
      anyUtf8 = anyUtf8 || !Ascii(raw);
      decoded.Text += raw;
      return;
    }
    const std::string text = Windows1252ToUtf8(raw);
    // TextOffset is taken before the text is appended, so it is where the recoded part starts in
    // Text.
    decoded.Recoded.push_back({decoded.Text.size(), text.size(), from, raw.size()});
    decoded.Text += text;
  };
  for (std::size_t at = 0; at < bytes.size();) {
    // Line endings are ASCII: the bytes split into lines as the text does.
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    // Only the first '=' splits, so a value holding '=' stays one part; the '=' itself is copied
    // as is.
    const std::size_t eq = bytes.substr(at, end - at).find('=');
    if (eq == std::string_view::npos) {
      part(at, end);
    } else {
      part(at, at + eq);
      decoded.Text += '=';
      part(at + eq + 1, end);
    }
    std::size_t next = end;
    // "\r\n" is one ending of two bytes; a lone "\r" or "\n" is one.
    if (next < bytes.size()) next += bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n' ? 2 : 1;
    decoded.Text += bytes.substr(end, next - end);
    at = next;
  }
  decoded.OlderProgramsFile = !decoded.Recoded.empty() && !anyUtf8;
  return decoded;
}

std::optional<std::string> OlderProgramsBytes(std::string_view text, bool olderProgramsFile) {
  // ASCII text is written as itself, so it needs no other bytes.
  if (!olderProgramsFile || Ascii(text)) return std::nullopt;
  std::optional<std::string> bytes = Utf8ToWindows1252(text);
  // Bytes that pass for UTF-8 would read back as other characters ("Ã¤" as "ä").
  if (bytes && IsValidUtf8(*bytes)) return std::nullopt;
  return bytes;
}
