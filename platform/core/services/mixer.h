// The one voice that sndPlaySoundW plays: a WAVE image rendered at its own rate,
// converted to the device's channels, once or looped. It is the host's audio
// source; the host converts its rate to the device's. Its state changes only under
// the sink's lock.
#pragma once

#include <cstdint>

#include "platform/core/host.h"
#include "platform/core/services/wave.h"

namespace tanrok::platform {

class Mixer : public host::AudioSource {
public:
    // The channel count the output is rendered in; set before rendering.
    void set_channels(int channels);
    // Starts the sound from its beginning, replacing any other. From now on the
    // output runs at the sound's rate.
    void play(const WaveImage& wave, bool loop);
    void stop();
    bool playing() const { return active_; }
    bool playing_image(const uint8_t* samples) const { return active_ && wave_.samples == samples; }
    // The rate of the last sound played: one output frame per frame of it. 0
    // before the first sound.
    int rate() const { return wave_.rate; }

    // Interleaved signed 16-bit frames, one per source frame; silence when idle.
    void render(int16_t* interleaved, int frames) override;

private:
    // One source frame as signed 16-bit left and right.
    void frame_at(uint32_t index, int32_t& left, int32_t& right) const;

    WaveImage wave_;
    bool active_ = false;
    bool loop_ = false;
    int channels_ = 2;
    uint32_t position_ = 0;  // the next source frame
};

// The mixer behind sndPlaySoundW.
Mixer& sound_mixer();

}  // namespace tanrok::platform
