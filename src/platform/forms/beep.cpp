#include "beep.h"

#include <QApplication>  // the display's bell, where no sound can be played

#include <alsa/asoundlib.h>
#include <canberra.h>

namespace {
std::function<void(unsigned)>& TestBeep() {
  static std::function<void(unsigned)> beep;
  return beep;
}

// ALSA's library writes each failure to stderr (eight lines a beep where
// there is no sound card) unless a handler takes them. libcanberra's ALSA
// backend shares the process's one libasound, and a beep that cannot be
// played falls back to the display's bell anyway: there is nothing to say.
void QuietAlsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* /*fmt*/, ...) {}

// The freedesktop sound theme's information sound, or the display's bell
// where no sound can be played. The context lives on: playing is asynchronous.
void PlaySound() {
  static ca_context* context = [] {
    snd_lib_error_set_handler(QuietAlsa);
    ca_context* c = nullptr;
    return ca_context_create(&c) == CA_SUCCESS ? c : nullptr;
  }();
  if (!context || ca_context_play(context, 0, CA_PROP_EVENT_ID, "dialog-information", CA_PROP_EVENT_DESCRIPTION,
                                  "Nudgel reminder", nullptr) != CA_SUCCESS)
    QApplication::beep();
}
}  // namespace

void MessageBeep(unsigned type) {
  if (TestBeep())
    TestBeep()(type);
  else
    PlaySound();
}

void SetBeepForTesting(std::function<void(unsigned)> beep) { TestBeep() = std::move(beep); }
