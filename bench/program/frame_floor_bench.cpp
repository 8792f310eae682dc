// The floor of showing one frame: clearing an 800 x 600 frame of the screen
// format and handing it on are two copies of its 1.9 MB. The whole-paint and
// press figures of this suite are read against this one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kFramePixels = 800 * 600;

void BM_TwoFrameCopies(benchmark::State& state) {
    std::vector<uint32_t> source(kFramePixels, 0x00008080u);
    std::vector<uint32_t> back(kFramePixels, 0);
    std::vector<uint32_t> screen(kFramePixels, 0);
    for (auto _ : state) {
        std::memcpy(back.data(), source.data(), kFramePixels * sizeof(uint32_t));
        benchmark::ClobberMemory();
        std::memcpy(screen.data(), back.data(), kFramePixels * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kFramePixels * sizeof(uint32_t));
}
BENCHMARK(BM_TwoFrameCopies);

}  // namespace
