// RIFF WAVE images on arbitrary bytes, bounded by the size of the memory they lie
// in, as a resource bounds them. An accepted image is played through the mixer in
// a channel count taken from the input, once or looped as the input says, so every
// sample the mixer reads must lie inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/core/testing.h"

namespace tp = tanrok::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The image itself lies in a buffer of exactly its size, so reading past the
    // limit shows under ASan.
    const std::size_t image_size = size - 2;
    auto image = std::make_unique<uint8_t[]>(image_size);
    std::copy(data + 2, data + size, image.get());
    tp::WaveImage wave;
    if (!tp::parse_wave(image.get(), image_size, wave)) {
        return 0;
    }
    if (wave.rate <= 0 || (wave.channels != 1 && wave.channels != 2) || (wave.bits != 8 && wave.bits != 16)) {
        std::abort();
    }
    const std::size_t bytes = static_cast<std::size_t>(wave.frames) * static_cast<std::size_t>(wave.channels) *
                              static_cast<std::size_t>(wave.bits / 8);
    if (wave.frames > 0 && (wave.samples < image.get() || wave.samples + bytes > image.get() + image_size)) {
        std::abort();
    }
    tp::Mixer mixer;
    mixer.set_channels(1 + (data[1] & 1));
    int16_t out[2 * 512];
    mixer.play(wave, (data[1] & 2) != 0);
    for (int i = 0; i < 8; ++i) mixer.render(out, 512);
    mixer.stop();
    mixer.render(out, 16);
    return 0;
}
