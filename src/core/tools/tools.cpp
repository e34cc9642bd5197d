/*
 * Helpers for texts and '/'-separated paths; GetExeDir builds on ExeName and AddBackslash.
 */
#include "tools.h"

#include "core/os/process/exe_path.h"

#include <algorithm>

std::string StripBlanks(std::string_view text) {
  std::string out(text);
  std::erase(out, ' ');
  return out;
}

std::string AddBackslash(std::string_view path) {
  if (path.empty() || path.ends_with('/')) return std::string(path);
  return std::string(path) + '/';
}

std::string FileNameNoExt(std::string_view path) {
  // No '/' makes npos + 1 wrap to 0, so the whole path is the name; "/a/b.tar.gz" gives "b.tar".
  const std::string_view name = path.substr(path.rfind('/') + 1);
  return std::string(name.substr(0, name.rfind('.')));
}

std::string GetExeDir() {
  const std::string exe = ExeName();
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return AddBackslash(exe);
  return AddBackslash(slash == 0 ? std::string_view("/") : std::string_view(exe).substr(0, slash));
}
