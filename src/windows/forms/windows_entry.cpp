// The windows module's entries, which the program looks up by name.
#include "core/session/windows_module.h"
#include "program.h"

extern "C" __attribute__((visibility("default"))) int NudgelRunWindows(int argc, char** argv, TaskSession* session) {
  return RunWindows(argc, argv, *session);
}

extern "C" __attribute__((visibility("default"))) int NudgelReportRefusedStart(int argc, char** argv,
                                                                               const std::string* text) {
  return ShowRefusedStart(argc, argv, *text);
}

// The entries keep the types the program calls them through.
[[maybe_unused]] static constexpr TWindowsEntry kEntryType = &NudgelRunWindows;
[[maybe_unused]] static constexpr TRefusalEntry kRefusalType = &NudgelReportRefusedStart;
