// The floor of showing one frame: clearing an 800 x 600 frame of the screen
// format and handing it on are two copies of its 1.9 MB. The whole-paint and
// press figures of this suite are read against this one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/program/other_work.h"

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

// The same two copies after other work filled the caches or after a sleep: the
// floor for the presses of program_bench.cpp measured the same way.
using bench_program::Before;

void two_copies_after(benchmark::State& state, Before before) {
    std::vector<uint32_t> source(kFramePixels, 0x00008080u);
    std::vector<uint32_t> back(kFramePixels, 0);
    std::vector<uint32_t> screen(kFramePixels, 0);
    bench_program::OtherWork other(before);
    for (auto _ : state) {
        state.PauseTiming();
        other.run();
        state.ResumeTiming();
        std::memcpy(back.data(), source.data(), kFramePixels * sizeof(uint32_t));
        benchmark::ClobberMemory();
        std::memcpy(screen.data(), back.data(), kFramePixels * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(other.sum());
}

void BM_TwoFrameCopiesAfterEviction(benchmark::State& state) { two_copies_after(state, Before::Eviction); }
BENCHMARK(BM_TwoFrameCopiesAfterEviction)->Iterations(20);

void BM_TwoFrameCopiesAfterSleep(benchmark::State& state) { two_copies_after(state, Before::Sleep); }
BENCHMARK(BM_TwoFrameCopiesAfterSleep)->Iterations(20);

}  // namespace
