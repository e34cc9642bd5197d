#pragma once
// Date and time conventions of a few locales, for tests that fix them.
#include "core/dates/date_settings.h"

inline DateSettings GermanDateSettings() { return {"dd.mm.yyyy", '.', "hh:nn:ss", ':', "", ""}; }    // 24.12.2026
inline DateSettings USDateSettings() { return {"m/d/yyyy", '/', "h:nn:ss ampm", ':', "AM", "PM"}; }  // 12/24/2026
inline DateSettings IsoDateSettings() { return {"yyyy-mm-dd", '-', "hh:nn:ss", ':', "", ""}; }       // 2026-12-24
