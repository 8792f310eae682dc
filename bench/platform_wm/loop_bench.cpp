// One frame through the message loop on the headless host: InvalidateRect, the
// synthesised WM_PAINT with BeginPaint/EndPaint, the composition of the main
// window and a command-bar child into the screen image and its presentation,
// beside two memcpy of an 800 x 600 frame (the composition's copy and the host's).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"

namespace {

using namespace tanrok;

LRESULT CALLBACK frame_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        platform::window_surface_changed(w);  // as a full-frame BitBlt would report
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

void BM_FrameThroughTheLoop(benchmark::State& state) {
    platform::reset_platform();
    host::headless::HeadlessHost host(host::Size{800, 600}, false);
    platform::attach_host(&host);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &frame_proc;
    wc.lpszClassName = u"frame";
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, u"frame", u"", WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                nullptr, nullptr);
    CreateWindowExW(0, u"frame", u"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 26, main, nullptr, nullptr, nullptr);
    // Each wait of the loop ends the frame.
    host.set_idle_handler([](host::headless::HeadlessHost&, uint64_t) { PostQuitMessage(0); });
    MSG m;
    for (auto _ : state) {
        InvalidateRect(main, nullptr, FALSE);
        while (GetMessageW(&m, nullptr, 0, 0) == 1) DispatchMessageW(&m);
    }
    benchmark::DoNotOptimize(host.frame().data());
    platform::reset_platform();
}
BENCHMARK(BM_FrameThroughTheLoop);

void BM_TwoFrameCopies(benchmark::State& state) {
    std::vector<uint32_t> a(800 * 600, 1u);
    std::vector<uint32_t> b(800 * 600);
    std::vector<uint32_t> c(800 * 600);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
        std::memcpy(c.data(), b.data(), b.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TwoFrameCopies);

}  // namespace
