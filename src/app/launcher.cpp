#include "launcher.h"

#include "check_only.h"
#include "platform/command_line.h"
#include "platform/large_pages.h"
#include "start_up.h"
#include "store/task_store.h"
#include "tools/tools.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

bool DisplayAvailable() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

using WindowsEntry = int (*)(int, char**);

// The module beside the executable (the build tree), else where the
// installation puts it relative to the executable's directory.
WindowsEntry LoadWindows(QString& error) {
  const QString exeDir = GetExeDir();
  const QString candidates[] = {exeDir + QStringLiteral(NUDGEL_WINDOWS_MODULE),
                                exeDir + QStringLiteral(NUDGEL_WINDOWS_MODULE_DIR "/" NUDGEL_WINDOWS_MODULE)};
  error = QStringLiteral("%1 nicht gefunden").arg(candidates[1]);
  for (const QString& path : candidates) {
    if (!QFileInfo(path).isFile()) continue;
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      error = QString::fromLocal8Bit(dlerror());
      return nullptr;
    }
    if (auto entry = reinterpret_cast<WindowsEntry>(dlsym(module, "NudgelRunWindows"))) return entry;
    error = QStringLiteral("%1 ist kein Fenstermodul von Nudgel").arg(path);
    return nullptr;
  }
  return nullptr;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  SetCommandLine(argc, argv);
  if (IsCheckOnlyArgument(ParamStr(1))) {
    // The check reads and writes the whole file within moments; a windowed
    // start keeps its memory for long and is better off in small pages.
    UseLargePagesForTheHeap();
    if (RunCheckOnlyWithoutWindows(IniFileNameOfProgram()) == CheckOnlyOutcome::Done) return 0;
    if (!DisplayAvailable()) {
      std::fputs(
          "nudgel: Es sind Tasks fällig (oder ein Fehler ist aufgetreten), aber keine grafische Anzeige ist "
          "verfügbar (DISPLAY ist nicht gesetzt).\n",
          stderr);
      return 1;
    }
  }
  QString error;
  const WindowsEntry runWindows = LoadWindows(error);
  if (!runWindows) {
    std::fprintf(stderr, "nudgel: Die Fenster des Programms lassen sich nicht laden: %s\n",
                 error.toLocal8Bit().constData());
    return 1;
  }
  return runWindows(argc, argv);
}
