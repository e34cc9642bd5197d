#pragma once
// When the service manager's timer starts the next check of a file: after
// every save, at the next due moment (or none, where nothing comes); and
// before a check shows its reminder, a few minutes from now, so that a
// reminder that never shows (no display, the display refused, the program
// ended) is tried again while its tasks are due and unshown, within bounds.
#include "core/dates/real_moment.h"

#include <optional>
#include <string>

class TCheckArming {
 public:
  // How often a check is tried again, and how long after the one before.
  static constexpr int kRetries = 12;
  static constexpr std::chrono::minutes kRetryDelay{5};

  // The program `exeFile` on `iniFile`; `retry` is the count the starting
  // timer carried (armed_session.h).
  TCheckArming(std::string exeFile, std::string iniFile, int retry);

  // After a save: the timer of the next due moment, or none.
  void AfterSave(const std::optional<RealMoment>& next, RealMoment now);
  // A check found tasks due and is about to show them: the next check comes
  // no later than kRetryDelay from now, until kRetries checks have tried.
  void BeforeReminder(const std::optional<RealMoment>& next, RealMoment now);
  // For the journal, where the reminder could not be shown: when it is
  // tried again (where a manager holds that try), or that the tries end.
  std::string RetryLine() const;

 private:
  // Whether the manager holds the timer now.
  bool Arm(RealMoment due, RealMoment now, int retry);

  std::string FExeFile, FIniFile;
  int FRetry;
  std::optional<RealMoment> FRetryAt;  // the check armed to try again, where one was
};
