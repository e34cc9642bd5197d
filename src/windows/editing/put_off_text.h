#pragma once
// How the windows show a task put off with "Später erinnern": "bis 14:10"
// on the day itself, "bis 17.12 14:10" before another day, as the wall clock
// reads the moment; nothing once the moment has come, or for a task not put
// off. The list and the edit dialog both show it.
#include "core/dates/date_settings.h"
#include "core/dates/real_moment.h"

#include <optional>
#include <string>

// `until`: the end of the put-off, as the task list holds it.
std::string PutOffShown(const std::optional<RealMoment>& until, RealMoment now,
                        const DateSettings& settings = CurrentDateSettings());
