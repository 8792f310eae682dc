// The one voice that sndPlaySoundW plays: a WAVE image converted on the fly to the
// device's rate and channels, once or looped. It is the host's audio source; its
// state changes only under the sink's lock.
#pragma once

#include <cstdint>

#include "platform/core/host.h"
#include "platform/core/services/wave.h"

namespace tanrok::platform {

class Mixer : public host::AudioSource {
public:
    // The device format the output is rendered in; set before rendering.
    void set_device(int rate, int channels);
    // Starts the sound from its beginning, replacing any other.
    void play(const WaveImage& wave, bool loop);
    void stop();
    bool playing() const { return active_; }
    bool playing_image(const uint8_t* samples) const { return active_ && wave_.samples == samples; }

    // Interleaved signed 16-bit frames at the device format; silence when idle.
    void render(int16_t* interleaved, int frames) override;

private:
    // One source frame as signed 16-bit left and right.
    void frame_at(uint32_t index, int32_t& left, int32_t& right) const;

    WaveImage wave_;
    bool active_ = false;
    bool loop_ = false;
    int device_rate_ = 44100;
    int device_channels_ = 2;
    uint64_t position_ = 0;  // in source frames, 32 fractional bits
    uint64_t step_ = 0;      // source frames per device frame, 32 fractional bits
};

// The mixer behind sndPlaySoundW.
Mixer& sound_mixer();

}  // namespace tanrok::platform
