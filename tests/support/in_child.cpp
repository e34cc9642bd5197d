/*
 * Forks and runs the body only in the child, which writes its text into a pipe and exits. The
 * parent reads to end of file, reaps the child and returns the text, or "pipe failed" when no pipe
 * was made.
 */
#include "support/in_child.h"

#include <sys/wait.h>
#include <unistd.h>

std::string InChild(const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    const std::string text = body();
    (void)!::write(out[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
  ::close(out[0]);
  ::waitpid(child, nullptr, 0);
  return text;
}
