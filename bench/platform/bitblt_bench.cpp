// The cost of the block transfers a paint is made of: the whole 800 × 600 frame
// copied beside a plain memcpy of the same bytes (the floor), and one masked
// 40 × 50 tile (AND then OR) as the tile pass draws it.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/platform/memory_surface.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> src(kWidth * kHeight, 0x123456);
    std::vector<uint32_t> dst(kWidth * kHeight);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
        // Makes the compiler treat the copy as read; otherwise it could drop the memcpy.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_MemcpyFrame);

void BM_BitBltCopyFrame(benchmark::State& state) {
    MemorySurface src(kWidth, kHeight);
    MemorySurface dst(kWidth, kHeight);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    // 1,920,000 bytes a frame, the same count as the memcpy, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_BitBltCopyFrame);

void BM_BitBltMaskedTile(benchmark::State& state) {
    MemorySurface sheet(800, 450);
    MemorySurface back(kWidth, kHeight);
    int i = 0;
    for (auto _ : state) {
        // Walks 18 columns by 8 rows and starts again after 144 tiles; i = 19 lands at (80, 110).
        // The last tile ends at (760, 460), inside the frame, so nothing is clipped.
        const int x = 40 + (i % 18) * 40;
        const int y = 60 + ((i / 18) % 8) * 50;
        BitBlt(back.dc, x, y, 40, 50, sheet.dc, 0, 400, SRCAND);
        BitBlt(back.dc, x, y, 40, 50, sheet.dc, (i % 9) * 40, 0, SRCPAINT);
        benchmark::ClobberMemory();
        ++i;
    }
}
BENCHMARK(BM_BitBltMaskedTile);

}  // namespace
