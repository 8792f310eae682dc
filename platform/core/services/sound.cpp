// sndPlaySoundW and Sleep. A sound from memory is parsed and handed to the mixer;
// a synchronous one then holds the thread for its length through the host's sleep
// (the virtual clock headless), dispatching nothing. Without an audio device the
// same calls keep the same timing and play silence.
#include <windows.h>

#include <cstdint>

#include "platform/core/internal.h"
#include "platform/core/services/mixer.h"
#include "platform/core/services/resources.h"

namespace tanrok::platform {
namespace {

host::AudioSink* g_attached = nullptr;
int g_attached_rate = 0;  // the rate the attached sink converts from; 0 before the first sound

// The device the mixer renders for, attached on first use (and again when a test
// host brings another one). nullptr when there is none.
host::AudioSink* audio_sink() {
    host::AudioSink* sink = has_host() ? current_host().audio() : nullptr;
    if (sink != g_attached) {
        g_attached_rate = 0;
        if (sink != nullptr) {
            sink->lock();
            sound_mixer().set_channels(sink->channels());
            // The new device converts from the rate the mixer runs at now.
            if (sound_mixer().rate() > 0) {
                sink->set_rate(sound_mixer().rate());
                g_attached_rate = sound_mixer().rate();
            }
            sink->unlock();
            sink->set_source(&sound_mixer());
        }
        g_attached = sink;
    }
    return sink;
}

}  // namespace

void reset_sound() {
    if (g_attached != nullptr) {
        g_attached->lock();
        sound_mixer().stop();
        g_attached->unlock();
        g_attached->set_source(nullptr);
    }
    sound_mixer().stop();
    g_attached = nullptr;
    g_attached_rate = 0;
}

namespace {

template <typename F>
void with_mixer(host::AudioSink* sink, F f) {
    if (sink != nullptr) sink->lock();
    f(sound_mixer());
    if (sink != nullptr) sink->unlock();
}

}  // namespace
}  // namespace tanrok::platform

using namespace tanrok::platform;

BOOL WINAPI sndPlaySoundW(LPCWSTR lpszSound, UINT fuSound) {
    if (lpszSound == nullptr) {
        // Nothing can be sounding before a device was attached, so a stop then
        // does not open one.
        if (Observer* o = observer()) o->on_sound_stop();
        with_mixer(g_attached != nullptr ? audio_sink() : nullptr, [](Mixer& m) { m.stop(); });
        return TRUE;
    }
    tanrok::host::AudioSink* sink = audio_sink();
    // Only images in memory are played; the device's named system sounds are not.
    if ((fuSound & SND_MEMORY) == 0) {
        return FALSE;
    }
    const auto* image = reinterpret_cast<const uint8_t*>(lpszSound);
    if (Observer* o = observer()) o->on_sound(resource_id_of(image), fuSound);
    // An image from the module is bounded by its resource; any other by its own header.
    std::size_t limit = SIZE_MAX;
    if (const ResourceEntry* entry = resource_entry_of(image)) limit = entry->size;
    WaveImage wave;
    const bool loop = (fuSound & SND_LOOP) != 0;
    const bool async = (fuSound & SND_ASYNC) != 0;
    // A looped sound that the caller waits for would never return.
    if (!parse_wave(image, limit, wave) || (loop && !async)) {
        return FALSE;
    }
    with_mixer(sink, [&](Mixer& m) {
        // The mixer renders at the sound's own rate; the sink converts from it.
        if (sink != nullptr && wave.rate != g_attached_rate) {
            sink->set_rate(wave.rate);
            g_attached_rate = wave.rate;
        }
        m.play(wave, loop);
    });
    if (!async) {
        if (has_host()) {
            current_host().sleep_ms(wave.duration_ms());
        }
        // The caller may free the image once the call returns: the voice lets go of
        // it now, even if a device running late has not played its last frame.
        with_mixer(audio_sink(), [&](Mixer& m) {
            if (m.playing_image(wave.samples)) m.stop();
        });
    }
    return TRUE;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    if (Observer* o = observer()) o->on_sleep(dwMilliseconds);
    if (has_host()) current_host().sleep_ms(dwMilliseconds);
}
