#pragma once
// The system's beep. MB_ICONASTERISK plays the desktop's information sound.
#include <functional>

constexpr unsigned MB_ICONASTERISK = 0x40;

void MessageBeep(unsigned type);
// Tests see each beep here instead of hearing it; empty restores the sound.
void SetBeepForTesting(std::function<void(unsigned)> beep);
