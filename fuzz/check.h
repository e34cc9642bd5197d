#pragma once
// A failed check in a fuzz target: print what broke and abort, so that
// libFuzzer stops, reports the input and saves it as a crash artifact.
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string_view>

[[noreturn]] inline void FuzzCheckFailed(const char* expression, const char* file, int line, const QString& detail) {
  std::fprintf(stderr, "\n%s:%d: check failed: %s\n", file, line, expression);
  if (!detail.isEmpty()) std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
  std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                   \
  do {                                                                                  \
    if (!(condition)) FuzzCheckFailed(#condition, __FILE__, __LINE__, QString(detail)); \
  } while (false)

// Bytes made printable for a failure message.
inline QString Printable(std::string_view bytes) {
  QString out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\')
      out += QChar(c);
    else
      out += QString("\\x%1").arg(c, 2, 16, QChar('0'));
  }
  return out;
}
