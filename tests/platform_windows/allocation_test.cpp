// Steady-state work must not touch the heap: the loop's repaint requests, paints,
// posted messages and timer ticks, and the script runner's log lines (which a
// deal's sounds and sleeps write). Every operator new of this test program is
// counted while a test's region is open.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/host/headless/script_runner.h"
#include "tests/platform_windows/wm_fixture.h"

namespace {
// Counting is off except while a Counting object lives, so allocations by start-up code, the test
// framework and test set-up run through counted_malloc without being added.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

namespace {
void* counted_malloc(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, but operator new has to give a non-null pointer or throw, so a
    // request for zero bytes asks for one.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted_malloc(size); }
void* operator new[](std::size_t size) { return counted_malloc(size); }
// Memory from the replaced operator new comes from malloc, so each form of delete has to end in
// free. The sized forms ignore the size, as free doesn't need it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tanrok::platform::testing {
namespace {

// The counted region is this object's lifetime. The total is shared by the whole program and the
// constructor resets it, so two regions must not overlap.
class Counting {
public:
    Counting() {
        g_allocations = 0;
        g_counting = true;
    }
    ~Counting() { g_counting = false; }
    long count() const { return g_allocations.load(); }
};

LRESULT CALLBACK busy_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_TIMER:
        // Timer 2's ticks ask for the background to be erased as well; timers 1 and 3 ask for a
        // plain repaint, so both kinds of paint occur.
        InvalidateRect(w, nullptr, wp == 2);  // the repaint request of a tick
        PostMessageW(w, WM_USER, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r{0, 0, 10, 10};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(w, &ps);
        return 0;
    }
    case WM_USER:
        // Each tick of a timer posts WM_USER, which starts timer 3 or sets it back to 50 ms from
        // now. Its own ticks do the same, so it keeps the loop busy.
        SetTimer(w, 3, 50, nullptr);  // restarting an existing timer
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(WmTest, SteadyStateLoopDoesNotAllocate) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &busy_proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"busy";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"busy", u"", WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    SetTimer(w, 1, 1000, nullptr);
    SetTimer(w, 2, 300, nullptr);
    UpdateWindow(w);
    // The idle handler holds a reference to this variable. Raising it later extends the run
    // without installing a new handler inside the counted region.
    uint64_t until = 2000;
    host_.set_idle_handler([&until](host::headless::HeadlessHost& h, uint64_t deadline) {
        if (deadline >= until) {
            h.advance_to(until);
            PostQuitMessage(0);
        } else {
            h.advance_to(deadline);
        }
    });
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) == 1) DispatchMessageW(&m);  // warm-up: first composition
    int ticks = 0;
    long allocations;
    {
        until = 20000;
        Counting counting;
        while (GetMessageW(&m, nullptr, 0, 0) == 1) {
            if (m.message == WM_TIMER) ++ticks;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        // Read before the region closes, with the checks left until after it, as the test macros
        // may allocate themselves.
        allocations = counting.count();
    }
    EXPECT_GT(ticks, 50);
    EXPECT_GT(host_.present_count(), 50);
    EXPECT_EQ(allocations, 0);
}

TEST(ScriptLogAllocation, LogLinesDoNotAllocate) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    host::headless::ScriptLog log(out);
    log.sleep(1);  // the stream's own buffer is made at its first write
    long allocations;
    {
        Counting counting;
        for (int i = 0; i < 100; ++i) {
            log.sound(109, 13);
            log.sleep(500);
            log.sound_stop();
            log.box(u"Tanrok for CE", u"Game Over.\n  Select [File]-[New] for new game.\\\x01\u65e5");
            log.dialog(u"\u540d\u524d");
        }
        allocations = counting.count();
    }
    std::fseek(out, 0, SEEK_END);
    // A hundred rounds must leave over 6000 bytes, more than 60 a round, which proves that the log
    // lines were written.
    EXPECT_GT(std::ftell(out), 100 * 60);
    std::fclose(out);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace tanrok::platform::testing
