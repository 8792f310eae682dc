// A quiet start without a sound device (see quiet_audio.h).
#include "platform/host/sdl/quiet_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace tanrok::host::sdl {

namespace {

// ALSA's error handler and the call that installs it, as its manual declares them.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void drop_alsa_error(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_audio_library() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "alsa") != 0) return;
    // SDL has loaded the library by now (or linked it); nothing is loaded here.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr) return;
    if (void* set = dlsym(alsa, "snd_lib_error_set_handler"); set != nullptr)
        reinterpret_cast<SetAlsaErrorHandler>(set)(&drop_alsa_error);
    // SDL holds the library as long as its audio runs, and the handler with it.
    dlclose(alsa);
}

void report_no_sound() {
    std::fprintf(stderr, "tanrok: no sound device (%s); the game plays silently\n", SDL_GetError());
}

}  // namespace tanrok::host::sdl
