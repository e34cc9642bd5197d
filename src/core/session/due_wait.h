#pragma once
// How long the running program's timer waits for the next check: until
// just after the next due moment, and never longer than a minute, so that
// a suspend, a changed clock or a task set meanwhile delays a reminder by
// no more than that.
#include "core/dates/local_moment.h"

#include <optional>

std::chrono::milliseconds WaitForDueMoment(const std::optional<LocalMoment>& next, LocalMoment now);
