/*
 * Finds the running executable through the /proc/self/exe link, and gives an empty string where
 * that link cannot be read.
 */
#include "exe_path.h"

#include <unistd.h>

#include <climits>

std::string ExeName() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return {};
  // readlink writes no terminating zero, so the resize cuts the buffer to the bytes it wrote.
  path.resize(std::size_t(length));
  return path;
}
