// Rendering of the one voice: each output frame is the next frame of the sound, at
// the sound's own rate; a looped sound's last frame is followed by its first, so
// the loop has no seam. The host's resampler brings the stream to its device's
// rate, band-limited, which a per-frame interpolation here could not be.
#include "platform/core/services/mixer.h"

#include <algorithm>

namespace tanrok::platform {

void Mixer::set_channels(int channels) { channels_ = channels > 0 ? channels : 2; }

void Mixer::play(const WaveImage& wave, bool loop) {
    wave_ = wave;
    loop_ = loop;
    position_ = 0;
    active_ = wave.frames > 0;
}

void Mixer::stop() { active_ = false; }

void Mixer::frame_at(uint32_t index, int32_t& left, int32_t& right) const {
    if (wave_.bits == 8) {
        const uint8_t* p = wave_.samples + static_cast<std::size_t>(index) * static_cast<std::size_t>(wave_.channels);
        left = (static_cast<int32_t>(p[0]) - 128) * 256;
        right = wave_.channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : left;
    } else {
        const uint8_t* p =
            wave_.samples + static_cast<std::size_t>(index) * 2 * static_cast<std::size_t>(wave_.channels);
        left = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        right = wave_.channels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8))) : left;
    }
}

void Mixer::render(int16_t* out, int frames) {
    const int channels = channels_;
    for (int f = 0; f < frames; ++f) {
        int32_t left = 0;
        int32_t right = 0;
        if (active_) {
            frame_at(position_, left, right);
            if (++position_ >= wave_.frames) {
                position_ = 0;
                active_ = loop_;
            }
        }
        int16_t* frame = out + static_cast<std::ptrdiff_t>(f) * channels;
        if (channels == 1) {
            frame[0] = static_cast<int16_t>((left + right) / 2);
        } else {
            frame[0] = static_cast<int16_t>(left);
            frame[1] = static_cast<int16_t>(right);
            std::fill(frame + 2, frame + channels, int16_t{0});
        }
    }
}

Mixer& sound_mixer() {
    static Mixer mixer;
    return mixer;
}

}  // namespace tanrok::platform
