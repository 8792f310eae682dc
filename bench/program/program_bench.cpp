// The real program's costs on the headless host, without a display in the way:
// one whole paint of the main window (the frame recomposed in the back buffer and
// copied to the window), and one press through the window procedure to the frame
// composed and handed to the host. Read beside BM_TwoFrameCopies, the floor of
// clearing and presenting an 800 x 600 frame; measure.py prints the ratios.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "app/main_window.h"
#include "bench/counting_new.h"
#include "bench/program/other_work.h"
#include "game/game.h"
#include "globals/globals.h"
#include "platform/core/platform.h"
#include "platform/host/headless/headless_host.h"
#include "res/embedded_resources.h"
#include "res/resource.h"

namespace {

namespace fs = std::filesystem;
using tanrok::host::headless::HeadlessHost;
namespace platform = tanrok::platform;

// The program started as WinMain starts it, up to the first paint, with the music
// off (a score file holding 40014), then left waiting: the benchmarks drive the
// window procedure themselves.
class Program {
public:
    Program() {
        char pattern[] = "/tmp/tanrok-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        dir_ = pattern;
        fs::create_directories(dir_ / "Windows");
        std::ofstream file(dir_ / "Windows" / "Tanrokv1.hsc", std::ios::binary);
        const unsigned char header[] = {0x25, 0xF0};
        file.write(reinterpret_cast<const char*>(header), 2);
        for (int e = 0; e < 6; ++e) {
            const unsigned char entry[24] = {0x0F, 0x27, 0, 0, 'n', 0, 'o', 0, 'b', 0, 'o', 0, 'd', 0, 'y', 0};
            file.write(reinterpret_cast<const char*>(entry), 24);
        }
        const unsigned char settings[] = {0x4C, 0x9C, 0, 0, 0x4E, 0x9C, 0, 0};
        file.write(reinterpret_cast<const char*>(settings), 8);
        file.close();

        platform::reset_platform();
        platform::attach_host(&host_);
        platform::set_module_resources(tanrok::embedded_resources());
        platform::set_data_dir(dir_);
        platform::set_random_option("count");
        HINSTANCE instance = platform::module_instance();
        if (RegisterMainClass(instance) == 0 || !CreateMainWindow(instance, SW_SHOW) || g_game == nullptr) {
            std::fprintf(stderr, "bench_program: the program did not start\n");
            std::abort();
        }
        platform::present_if_changed();
    }
    ~Program() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    HeadlessHost& host() { return host_; }

    // The client coordinates of a cell's middle.
    static LPARAM cell(int32_t column, int32_t row) {
        const int x = g_playOrigin.left + 80 + CELL_PITCH_X * (column - 1) + CELL_PITCH_X / 2;
        const int y = g_playOrigin.top + 90 + CELL_PITCH_Y * (row - 1) + CELL_PITCH_Y / 2;
        return MAKELPARAM(x, y);
    }

private:
    fs::path dir_;
    HeadlessHost host_;
};

Program& program() {
    static Program p;
    return p;
}

void BM_WholePaint(benchmark::State& state) {
    program();
    const uint64_t before = bench_heap::allocations();
    for (auto _ : state) {
        InvalidateRect(g_mainWindow, nullptr, FALSE);
        UpdateWindow(g_mainWindow);
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_heap::allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholePaint);

// Selects or deselects the tile at column 5, row 3, so each press asks for a
// repaint; the frame is then composed and handed to the host.
void press_once() {
    SendMessageW(g_mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, Program::cell(5, 3));
    SendMessageW(g_mainWindow, WM_LBUTTONUP, 0, Program::cell(5, 3));
    UpdateWindow(g_mainWindow);
    platform::present_if_changed();
}

void BM_PressToFrame(benchmark::State& state) {
    Program& p = program();
    const int presents = p.host().present_count();
    const uint64_t before = bench_heap::allocations();
    for (auto _ : state) {
        press_once();
    }
    if (p.host().present_count() - presents < static_cast<int>(state.iterations())) {
        state.SkipWithError("a press did not reach the screen");
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(bench_heap::allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PressToFrame);

// The same press as the real program meets it: after other work filled the
// caches, or after it slept as long as between two presses in measure.py. Only
// the press itself is timed.
using bench_program::Before;

void press_after(benchmark::State& state, Before before) {
    program();
    bench_program::OtherWork other(before);
    const uint64_t allocations = bench_heap::allocations();
    for (auto _ : state) {
        state.PauseTiming();
        other.run();
        state.ResumeTiming();
        press_once();
    }
    benchmark::DoNotOptimize(other.sum());
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(bench_heap::allocations() - allocations),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_PressToFrameAfterEviction(benchmark::State& state) { press_after(state, Before::Eviction); }
BENCHMARK(BM_PressToFrameAfterEviction)->Iterations(20);

void BM_PressToFrameAfterSleep(benchmark::State& state) { press_after(state, Before::Sleep); }
BENCHMARK(BM_PressToFrameAfterSleep)->Iterations(20);

}  // namespace
