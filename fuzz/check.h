#pragma once
// A failed check in a fuzz target: print what broke and abort, so that
// libFuzzer stops, reports the input and saves it as a crash artifact.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

[[noreturn]] inline void FuzzCheckFailed(const char* expression, const char* file, int line,
                                         const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: check failed: %s\n", file, line, expression);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                       \
  do {                                                                                      \
    if (!(condition)) FuzzCheckFailed(#condition, __FILE__, __LINE__, std::string(detail)); \
  } while (false)

// Bytes made printable for a failure message.
inline std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += char(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(c));
      out += escaped;
    }
  }
  return out;
}
