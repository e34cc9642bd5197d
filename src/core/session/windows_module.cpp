#include "windows_module.h"

#include "core/session/display_named.h"
#include "core/tools/tools.h"
#include "program_start.h"
#include "task_session.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace {
constexpr const char* kModuleName = "nudgel-windows.so";

// Beside the program in the build tree, else where the install puts it
// (the same way from the program's directory whatever the prefix).
void* LoadEntry(const char* name, std::string& why) {
  void* module = nullptr;
  for (const std::string& dir : {GetExeDir(), GetExeDir() + NUDGEL_WINDOWS_DIR "/"}) {
    const std::string path = dir + kModuleName;
    module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    why = ::dlerror();
    if (::access(path.c_str(), F_OK) == 0) return nullptr;  // there, but broken: that is the reason
  }
  if (!module) return nullptr;
  // The module lives as long as the program: it is never closed.
  if (void* entry = ::dlsym(module, name)) return entry;
  why = ::dlerror();
  return nullptr;
}

// What follows the line where a check's reminder cannot show: when it is tried again.
std::string& RetryLine() {
  static std::string line;
  return line;
}

std::string RetryLineAfter() { return RetryLine().empty() ? "" : "nudgel: " + RetryLine() + "\n"; }
}  // namespace

std::string NoWindowLine(const TaskSession& session) {
  if (const auto& error = session.Error()) {
    const char* what = error->Operation == EIniFileError::TOperation::Read ? " kann nicht gelesen werden: "
                                                                           : " kann nicht geschrieben werden: ";
    return "nudgel: Die INI-Datei " + error->FileName + what + error->Reason + "\n" + RetryLineAfter();
  }
  return "nudgel: Keine grafische Anzeige erreichbar (DISPLAY, WAYLAND_DISPLAY): das Fenster kann nicht geöffnet "
         "werden.\n" +
         RetryLineAfter();
}

int RunWindowsModule(int argc, char** argv, TaskSession& session, const std::string& retryLine) {
  RetryLine() = retryLine;
  if (!AnyDisplayNamed(argc, argv)) {
    PrintNotices();
    std::fputs(NoWindowLine(session).c_str(), stderr);
    return 1;
  }
  std::string why;
  const auto entry = reinterpret_cast<TWindowsEntry>(LoadEntry(NUDGEL_WINDOWS_ENTRY, why));
  if (!entry) {
    std::fprintf(stderr, "nudgel: Die Fenster des Programms können nicht geladen werden: %s\n%s", why.c_str(),
                 RetryLineAfter().c_str());
    return 1;
  }
  return entry(argc, argv, &session);
}

int ReportRefusedStart(int argc, char** argv, const std::string& text) {
  std::fprintf(stderr, "nudgel: %s\n", text.c_str());
  if (!AnyDisplayNamed(argc, argv)) return 1;
  std::string why;  // without the windows the line above has said it
  if (const auto entry = reinterpret_cast<TRefusalEntry>(LoadEntry(NUDGEL_REFUSAL_ENTRY, why)))
    return entry(argc, argv, &text);
  return 1;
}
