#include "beep.h"

#include <QApplication>  // the display's bell, where no sound can be played

#include <alsa/asoundlib.h>
#include <canberra.h>
#include <dlfcn.h>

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

// The sound library, with the eight libraries it brings (codecs, ALSA), is
// loaded at the first beep: a start that only shows the main window needs
// none of it. A sound library that is not there means the display's bell.
struct SoundLibrary {
  decltype(&ca_context_create) Create = nullptr;
  decltype(&ca_context_play) Play = nullptr;

  SoundLibrary() {
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
      if (auto setHandler =
              reinterpret_cast<decltype(&snd_lib_error_set_handler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(QuietAlsa);
    void* canberra = ::dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!canberra) return;
    Create = reinterpret_cast<decltype(Create)>(::dlsym(canberra, "ca_context_create"));
    Play = reinterpret_cast<decltype(Play)>(::dlsym(canberra, "ca_context_play"));
  }
};

// The freedesktop sound theme's information sound, or the display's bell
// where no sound can be played. The context lives on: playing is asynchronous.
void PlaySound() {
  static const SoundLibrary sound;
  static ca_context* context = [] {
    ca_context* c = nullptr;
    return sound.Create && sound.Play && sound.Create(&c) == CA_SUCCESS ? c : nullptr;
  }();
  if (!context || sound.Play(context, 0, CA_PROP_EVENT_ID, "dialog-information", CA_PROP_EVENT_DESCRIPTION,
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
