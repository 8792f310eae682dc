// RIFF WAVE images as sndPlaySoundW receives them: a pointer to a whole file in
// memory. Only uncompressed PCM is played (8 or 16 bits, one or two channels, any
// rate); the parser finds the format and the samples without copying them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tanrok::platform {

struct WaveImage {
    int rate = 0;        // frames a second
    int channels = 0;    // 1 or 2
    int bits = 0;        // 8 (unsigned) or 16 (signed, little-endian)
    const uint8_t* samples = nullptr;
    uint32_t frames = 0;

    // The sound's length in whole milliseconds, rounded up.
    uint32_t duration_ms() const {
        return rate <= 0 ? 0 : static_cast<uint32_t>((uint64_t{frames} * 1000 + static_cast<uint64_t>(rate) - 1) /
                                                     static_cast<uint64_t>(rate));
    }
};

// Parses the image at `image`, reading at most `limit` bytes (the size of the
// resource it lies in; SIZE_MAX when unknown, then the RIFF header's own size is
// the bound). False for anything damaged or not PCM.
bool parse_wave(const uint8_t* image, std::size_t limit, WaveImage& out);

}  // namespace tanrok::platform
