#include "windows_module.h"

#include "platform/os/display_named.h"
#include "platform/os/native_path.h"
#include "program_start.h"
#include "task_session.h"
#include "tools/tools.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QString>

#include <cstdio>

namespace {
const QString kModuleName = QStringLiteral("nudgel-windows.so");

// Beside the program in the build tree, else where the install puts it
// (the same way from the program's directory whatever the prefix).
void* LoadEntry(const char* name, QString& why) {
  void* module = nullptr;
  for (const QString& dir : {GetExeDir(), GetExeDir() + QStringLiteral(NUDGEL_WINDOWS_DIR "/")}) {
    const std::string path = NativePath(dir + kModuleName);
    module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    why = QString::fromLocal8Bit(::dlerror());
    if (::access(path.c_str(), F_OK) == 0) return nullptr;  // there, but broken: that is the reason
  }
  if (!module) return nullptr;
  // The module lives as long as the program: it is never closed.
  if (void* entry = ::dlsym(module, name)) return entry;
  why = QString::fromLocal8Bit(::dlerror());
  return nullptr;
}
}  // namespace

QByteArray NoWindowLine(const TaskSession& session) {
  if (const auto& error = session.Error()) {
    const QString what = error->Operation == EIniFileError::TOperation::Read
                             ? QStringLiteral("nudgel: Die INI-Datei %1 kann nicht gelesen werden: %2\n")
                             : QStringLiteral("nudgel: Die INI-Datei %1 kann nicht geschrieben werden: %2\n");
    return what.arg(error->FileName, error->Reason).toUtf8();
  }
  return "nudgel: Keine grafische Anzeige erreichbar (DISPLAY, WAYLAND_DISPLAY): das Fenster kann nicht geöffnet "
         "werden.\n";
}

int RunWindowsModule(int argc, char** argv, TaskSession& session) {
  if (!AnyDisplayNamed(argc, argv)) {
    PrintNotices();
    std::fputs(NoWindowLine(session).constData(), stderr);
    return 1;
  }
  QString why;
  const auto entry = reinterpret_cast<TWindowsEntry>(LoadEntry(NUDGEL_WINDOWS_ENTRY, why));
  if (!entry) {
    std::fprintf(stderr, "nudgel: Die Fenster des Programms können nicht geladen werden: %s\n",
                 why.toUtf8().constData());
    return 1;
  }
  return entry(argc, argv, &session);
}

int ReportRefusedStart(int argc, char** argv, const QString& text) {
  std::fprintf(stderr, "nudgel: %s\n", text.toLocal8Bit().constData());
  if (!AnyDisplayNamed(argc, argv)) return 1;
  QString why;  // without the windows the line above has said it
  if (const auto entry = reinterpret_cast<TRefusalEntry>(LoadEntry(NUDGEL_REFUSAL_ENTRY, why)))
    return entry(argc, argv, &text);
  return 1;
}
