// The core's share of sound on the audio thread: 1024 frames of the looped music
// (8-bit 8000 Hz mono) rendered as stereo at its own rate, before the host's
// resampler.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/core/testing.h"

namespace {

// Builds a mono 8-bit PCM WAV in memory, which the benchmark parses once and loops through a
// stereo mixer, so that only the rendering is timed.
std::vector<uint8_t> music_image() {
    std::vector<uint8_t> samples(15258);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(128 + (i * 37) % 90);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1,   0,   1,   0,   0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a'};
    const auto n = static_cast<uint32_t>(samples.size());
    // The size goes in low byte first, as RIFF asks: 15258 is 0x3B9A, stored as 9A 3B 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(n >> (8 * i)));
    b.insert(b.end(), samples.begin(), samples.end());
    // The RIFF size leaves out the first 8 bytes and needs the final length: 44 + 15258 - 8 =
    // 15294.
    const auto riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return b;
}

void BM_MixerLoopBuffer(benchmark::State& state) {
    const auto image = music_image();
    tanrok::platform::WaveImage wave;
    if (!tanrok::platform::parse_wave(image.data(), image.size(), wave)) {
        state.SkipWithError("bad image");
        return;
    }
    tanrok::platform::Mixer mixer;
    mixer.set_channels(2);
    // Looped, because 15258 samples fill fewer than 15 renders of 1024 frames.
    mixer.play(wave, true);
    constexpr int kFrames = 1024;
    // Two channels make 2048 samples, while render takes the count in frames.
    std::vector<int16_t> out(kFrames * 2);
    for (auto _ : state) {
        mixer.render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MixerLoopBuffer);

}  // namespace
