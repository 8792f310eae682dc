// The cost of one whole 800 × 600 frame scaled into a window: fitted to 1366 × 768
// (1.28, sharp bilinear), to 1920 × 1080 (1.8, sharp bilinear), to 640 × 480
// (0.8, the area average) and at the whole factor 2 (1600 × 1200, a copy), with
// the heap allocations per frame beside the time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/counting_new.h"
#include "platform/host/common/scaling.h"

namespace {

using tanrok::host::Rect;
using tanrok::host::Size;

constexpr Size kScreen{800, 600};

void BM_ScaleFrame(benchmark::State& state) {
    const Size window{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    std::vector<uint32_t> screen(static_cast<std::size_t>(kScreen.width) * kScreen.height);
    for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    std::vector<uint32_t> out(static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height));
    tanrok::host::Scaler scaler;
    scaler.configure(tanrok::host::fit_screen(window, kScreen, 0));
    const Rect whole{0, 0, kScreen.width, kScreen.height};
    const uint64_t before = bench_heap::allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scaler.draw(screen.data(), kScreen.width, out.data(), window.width, whole));
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_heap::allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = static_cast<double>(scaler.fit().picture_width()) * scaler.fit().picture_height();
}
BENCHMARK(BM_ScaleFrame)
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Args({1600, 1200})
    ->Args({640, 480})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
