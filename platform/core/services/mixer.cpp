// Rendering of the one voice: each device frame is interpolated linearly between
// two source frames, so a sound keeps its pitch and level at any device rate. A
// looped sound interpolates across its end into its beginning, so the loop has no
// seam.
#include "platform/core/services/mixer.h"

#include <algorithm>

namespace tanrok::platform {

void Mixer::set_device(int rate, int channels) {
    device_rate_ = rate > 0 ? rate : 44100;
    device_channels_ = channels > 0 ? channels : 2;
    if (wave_.rate > 0) {
        step_ = (static_cast<uint64_t>(wave_.rate) << 32) / static_cast<uint64_t>(device_rate_);
    }
}

void Mixer::play(const WaveImage& wave, bool loop) {
    wave_ = wave;
    loop_ = loop;
    position_ = 0;
    step_ = (static_cast<uint64_t>(wave.rate) << 32) / static_cast<uint64_t>(device_rate_);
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
    const int channels = device_channels_;
    for (int f = 0; f < frames; ++f) {
        int32_t left = 0;
        int32_t right = 0;
        if (active_) {
            const auto index = static_cast<uint32_t>(position_ >> 32);
            const auto fraction = static_cast<int64_t>(position_ & 0xFFFFFFFFu);
            int32_t l0 = 0;
            int32_t r0 = 0;
            frame_at(index, l0, r0);
            // The frame after the last is the first when looping, silence otherwise.
            int32_t l1 = 0;
            int32_t r1 = 0;
            if (index + 1 < wave_.frames) {
                frame_at(index + 1, l1, r1);
            } else if (loop_) {
                frame_at(0, l1, r1);
            }
            left = static_cast<int32_t>(l0 + (((l1 - l0) * fraction) >> 32));
            right = static_cast<int32_t>(r0 + (((r1 - r0) * fraction) >> 32));
            position_ += step_;
            const uint64_t length = static_cast<uint64_t>(wave_.frames) << 32;
            if (position_ >= length) {
                if (loop_) {
                    position_ %= length;
                } else {
                    active_ = false;
                }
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
