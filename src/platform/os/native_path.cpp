/*
 * Converts file names between the system's bytes and QString so that names that are not valid
 * UTF-8 come back unchanged. PathFromNative decodes the longest valid UTF-8 runs with Qt and turns
 * each byte left between them into a lone low surrogate. NativePath splits the string at those
 * surrogates, encodes the pieces with Qt and writes each held byte back. IsFile goes through
 * NativePath, so it checks the exact bytes of the name.
 */
#include "native_path.h"

#include <QByteArrayView>

#include <sys/stat.h>

QString PathFromNative(std::string_view bytes) {
  QString path;
  path.reserve(qsizetype(bytes.size()));
  while (!bytes.empty()) {
    // The longest valid UTF-8 run, then one stray byte.
    std::size_t valid = 0;
    while (valid < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[valid]);
      // This is the length that the lead byte announces. Continuation bytes 0x80–0xBF, the leads
      // 0xC0 and 0xC1, and 0xF5 and up give 0, which ends the run.
      const std::size_t n = b < 0x80                ? 1
                            : b >= 0xC2 && b < 0xE0 ? 2
                            : b >= 0xE0 && b < 0xF0 ? 3
                            : b >= 0xF0 && b < 0xF5 ? 4
                                                    : 0;
      // isValidUtf8 checks the bytes after the lead. For example, in E2 28 A1 the byte 28 is not a
      // continuation byte, so E2 becomes a stray byte and decoding resumes at 28.
      if (n == 0 || valid + n > bytes.size() || !QByteArrayView(bytes.data() + valid, qsizetype(n)).isValidUtf8())
        break;
      valid += n;
    }
    path += QString::fromUtf8(bytes.data(), qsizetype(valid));
    bytes.remove_prefix(valid);
    if (bytes.empty()) break;
    // Stray bytes are always 0x80 or above, so they land in U+DC80..U+DCFF; for example, byte 0xE9
    // becomes U+DCE9.
    path += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes.front())));
    bytes.remove_prefix(1);
  }
  return path;
}

std::string NativePath(const QString& path) {
  std::string bytes;
  bytes.reserve(std::size_t(path.size()));
  for (qsizetype i = 0; i < path.size();) {
    // Up to the next stray byte, through Qt's encoder.
    qsizetype end = i;
    while (end < path.size()) {
      const char16_t u = path.at(end).unicode();
      // Only U+DC80..U+DCFF can stand for a byte, and only when no high surrogate comes right
      // before it; a paired one is part of a real character and goes to Qt's encoder.
      const bool lowSurrogate = u >= 0xDC80 && u <= 0xDCFF;
      const bool paired = lowSurrogate && end > 0 && QChar::isHighSurrogate(path.at(end - 1).unicode());
      if (lowSurrogate && !paired) break;
      ++end;
    }
    bytes += QStringView(path).mid(i, end - i).toUtf8().toStdString();
    if (end == path.size()) break;
    // This reverses the mapping: U+DCE9 minus 0xDC00 gives back byte 0xE9.
    bytes += char(path.at(end).unicode() - 0xDC00);
    i = end + 1;
  }
  return bytes;
}

bool IsFile(const QString& path) {
  struct stat info {};
  return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
