// The windows module's entry, which the program looks up by name.
#include "program.h"
#include "windows_module.h"

extern "C" __attribute__((visibility("default"))) int NudgelRunWindows(int argc, char** argv, TaskSession* session) {
  return RunWindows(argc, argv, *session);
}

// The entry keeps the type the program calls it through.
[[maybe_unused]] static constexpr TWindowsEntry kEntryType = &NudgelRunWindows;
