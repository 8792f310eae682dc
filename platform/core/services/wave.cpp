// The RIFF WAVE parser: walks the chunks inside the RIFF size (each odd-length
// chunk followed by its pad byte), takes the first "fmt " and "data" chunks, and
// refuses any size that points past the image.
#include "platform/core/services/wave.h"

#include <cstring>

namespace tanrok::platform {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr int kMaxRate = 384000;

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool parse_wave(const uint8_t* image, std::size_t limit, WaveImage& out) {
    if (image == nullptr || limit < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) {
        return false;
    }
    const uint32_t riff_size = read32(image + 4);
    if (riff_size < 4 || riff_size > limit - 8) {
        return false;
    }
    const std::size_t end = 8 + static_cast<std::size_t>(riff_size);
    std::size_t at = 12;
    WaveImage wave;
    bool have_format = false;
    while (end - at >= 8) {
        const uint8_t* chunk = image + at;
        const uint32_t size = read32(chunk + 4);
        if (size > end - at - 8) {
            return false;
        }
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !have_format) {
            if (size < 16) {
                return false;
            }
            const uint16_t format = read16(body);
            wave.channels = read16(body + 2);
            const uint32_t rate = read32(body + 4);
            const uint16_t block_align = read16(body + 12);
            wave.bits = read16(body + 14);
            if (format != kFormatPcm || (wave.channels != 1 && wave.channels != 2) ||
                (wave.bits != 8 && wave.bits != 16) || rate == 0 || rate > kMaxRate ||
                block_align != wave.channels * wave.bits / 8) {
                return false;
            }
            wave.rate = static_cast<int>(rate);
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format) {
                return false;  // the samples mean nothing without their format
            }
            const uint32_t frame_bytes = static_cast<uint32_t>(wave.channels * wave.bits / 8);
            wave.samples = body;
            wave.frames = size / frame_bytes;
            out = wave;
            return true;
        }
        // A chunk of odd length is followed by a pad byte that its size leaves out.
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
        if (at > end) {
            break;
        }
    }
    return false;
}

}  // namespace tanrok::platform
