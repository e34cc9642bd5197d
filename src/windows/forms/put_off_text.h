#pragma once
// How the windows show a task put off with "Später erinnern": "bis 14:10"
// on the day itself, "bis 17.12 14:10" before another day; nothing once the
// moment has come, or for a task not put off.
#include "core/dates/date_settings.h"
#include "core/dates/local_moment.h"

#include <string>
#include <string_view>

// `putOff` as the task list keeps it (local_moment.h's text).
std::string PutOffShown(std::string_view putOff, LocalMoment now, const DateSettings& settings = CurrentDateSettings());
