// A start without a sound device says so in one line and plays silently: the
// audio library under SDL is kept from writing its own error lines.
#pragma once

namespace tanrok::host::sdl {

// After SDL's audio started: when it runs on ALSA, ALSA's error lines (a machine
// without a sound card gets eight of them at the first open) go nowhere, through
// ALSA's documented snd_lib_error_set_handler. Other drivers print nothing of
// their own.
void quiet_audio_library();

// The one line for a sound device that could not be opened, with SDL's reason.
void report_no_sound();

}  // namespace tanrok::host::sdl
