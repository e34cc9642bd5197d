/*
 * Arms the user timer that starts the next check of one INI file. After a save, the timer moves to
 * the next due moment, or the file's timers are removed. Before a reminder, a retry is armed a few
 * minutes off with the count one higher, unless the next due moment comes first or the retries are
 * used up. RetryLine tells the journal which of these happened.
 */
#include "check_arming.h"

#include "armed_session.h"
#include "due_check_timer.h"

#include <algorithm>

TCheckArming::TCheckArming(std::string exeFile, std::string iniFile, int retry)
    : FExeFile(std::move(exeFile)), FIniFile(std::move(iniFile)), FRetry(retry) {}

bool TCheckArming::Arm(RealMoment due, RealMoment now, int retry) {
  // Beyond what can be armed: nothing is, and the timer armed before stays.
  const std::optional<UserTimer> timer = DueCheckTimer(FExeFile, FIniFile, due, now, ArmedSessionEnvironment(retry));
  if (!timer) return false;
  const TArming armed = ArmUserTimer(*timer);
  // AlreadyArmed also counts as held, since a timer with the same unit name has the same moment,
  // environment and command.
  return armed == TArming::Armed || armed == TArming::AlreadyArmed;
}

void TCheckArming::AfterSave(const std::optional<RealMoment>& next, RealMoment now) {
  FRetryAt.reset();
  if (next)
    Arm(*next, now, 0);
  else
    DisarmUserTimers(DueCheckFamily(FIniFile));
}

void TCheckArming::BeforeReminder(const std::optional<RealMoment>& next, RealMoment now) {
  if (FRetry >= kRetries) {
    if (next) Arm(*next, now, 0);
    return;
  }
  // The check comes a second after the moment armed.
  const RealMoment retryAt = now + kRetryDelay - std::chrono::seconds(1);
  // A due moment at or before the retry comes first, and its check starts the count again at 0.
  if (next && *next <= retryAt) {
    Arm(*next, now, 0);
    return;
  }
  if (Arm(retryAt, now, FRetry + 1)) FRetryAt = retryAt + std::chrono::seconds(1);
}

std::string TCheckArming::RetryLine() const {
  if (FRetryAt)
    return "Ein neuer Versuch folgt um " + MomentText(WallOf(*FRetryAt)) + " (" + std::to_string(FRetry + 1) + " von " +
           std::to_string(kRetries) + ").";
  if (FRetry >= kRetries)
    return "Nach " + std::to_string(kRetries) + " Versuchen folgt keiner mehr; die nächste Anmeldung erinnert.";
  return {};
}
