// What it costs a whole-frame transfer to learn which pixels it changed: the
// 800 × 600 frame copied as BitBlt copies it into a memory context, beside the
// comparing copy with its bands, as BitBlt copies into a window's, when every
// pixel changes (the price of the comparison), when none does (a paint that
// shows what is already shown) and when a tile and the clock's digits do. Each copy alternates between two sources whose every pixel
// differs, so the plain copy and the comparing copy move the same bytes through
// the same three frames; the comparing copy that changes nothing copies one
// source over its own equal.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/platform/memory_surface.h"
#include "platform/core/testing.h"

namespace {

namespace tp = tanrok::platform;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Two sources, every pixel of one unlike the other's, and the destination.
struct Frames {
    MemorySurface a{kWidth, kHeight, 0x000000u};
    MemorySurface b{kWidth, kHeight, 0x5A5A5Au};
    MemorySurface shown{kWidth, kHeight, 0x000000u};
};

void count_rect(void* context, const tp::DamageRect& area) {
    auto* pixels = static_cast<int64_t*>(context);
    *pixels += int64_t{area.right - area.left} * (area.bottom - area.top);
}

// Copies from over the shown frame with the comparison; the pixels its
// rectangles cover.
int64_t changed_copy(Frames& f, MemorySurface& from) {
    int64_t covered = 0;
    tp::BandAccumulator bands(&count_rect, &covered);
    tp::copy_rows_changed(f.shown.pixels().data(), kWidth, from.pixels().data(), kWidth, kWidth, kHeight, 0, 0, bands);
    bands.finish();
    return covered;
}

void frame_bytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}

void BM_PlainCopyFrame(benchmark::State& state) {
    Frames f;
    bool odd = false;
    for (auto _ : state) {
        BitBlt(f.shown.dc, 0, 0, kWidth, kHeight, (odd ? f.b : f.a).dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
        odd = !odd;
    }
    frame_bytes(state);
}
BENCHMARK(BM_PlainCopyFrame);

void BM_ChangedCopyFrameEverything(benchmark::State& state) {
    Frames f;
    bool odd = true;  // the shown frame starts as a
    int64_t covered = 0;
    for (auto _ : state) {
        covered = changed_copy(f, odd ? f.b : f.a);
        benchmark::DoNotOptimize(covered);
        odd = !odd;
    }
    if (covered != int64_t{kWidth} * kHeight) state.SkipWithError("the copy did not change every pixel");
    frame_bytes(state);
}
BENCHMARK(BM_ChangedCopyFrameEverything);

void BM_ChangedCopyFrameNothing(benchmark::State& state) {
    Frames f;
    int64_t covered = 0;
    for (auto _ : state) {
        covered = changed_copy(f, f.a);
        benchmark::DoNotOptimize(covered);
    }
    if (covered != 0) state.SkipWithError("the copy changed something");
    frame_bytes(state);
}
BENCHMARK(BM_ChangedCopyFrameNothing);

// Each implementation the processor can run, every row copied with every pixel
// changed (without the bands): what the wider vectors buy.
void row_kernel_everything(benchmark::State& state, const tp::ChangedRowKernel* kernel) {
    Frames f;
    bool odd = true;
    std::size_t changed = 0;
    for (auto _ : state) {
        const uint32_t* from = (odd ? f.b : f.a).pixels().data();
        changed = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto row = static_cast<std::size_t>(y) * kWidth;
            const tp::ChangedSpan span = kernel->copy(f.shown.pixels().data() + row, from + row, kWidth);
            changed += span.last - span.first;
        }
        benchmark::DoNotOptimize(changed);
        odd = !odd;
    }
    if (changed != std::size_t{kWidth} * kHeight) state.SkipWithError("the copy did not change every pixel");
    frame_bytes(state);
}

const bool kKernelsRegistered = [] {
    for (const tp::ChangedRowKernel& kernel : tp::changed_row_kernels()) {
        const std::string name = std::string("BM_ChangedRowKernelEverything/") + kernel.name;
        benchmark::RegisterBenchmark(name.c_str(), row_kernel_everything, &kernel);
    }
    return true;
}();

// A press or a tick: the frame as shown but for a 40 × 50 tile and the clock's
// four digits, which the source changes and changes back in turn.
void BM_ChangedCopyFrameTileAndDigits(benchmark::State& state) {
    Frames f;
    auto& b = f.b.pixels();
    b = f.a.pixels();
    const auto change = [&b](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) b[static_cast<std::size_t>(y) * kWidth + x] ^= 0x010101u;
    };
    change(320, 200, 360, 250);
    change(700, 8, 747, 25);
    bool odd = true;
    int64_t covered = 0;
    for (auto _ : state) {
        covered = changed_copy(f, odd ? f.b : f.a);
        benchmark::DoNotOptimize(covered);
        odd = !odd;
    }
    if (covered != 40 * 50 + 47 * 17) state.SkipWithError("the copy covered other pixels than the tile and digits");
    frame_bytes(state);
}
BENCHMARK(BM_ChangedCopyFrameTileAndDigits);

}  // namespace
