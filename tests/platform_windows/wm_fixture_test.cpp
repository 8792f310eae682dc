// The fixture's own definitions (kept in a *_test.cpp so the test program's glob
// picks them up).
#include "tests/platform_windows/wm_fixture.h"

namespace tanrok::platform::testing {

// The recorder window procedure is static and has no fixture object to reach, so the running
// test's log and answer function hang on these two pointers. While both are null the procedure
// only passes messages on to DefWindowProcW.
std::vector<Seen>* WmTest::log_ = nullptr;
LRESULT (*WmTest::answer_)(HWND, UINT, WPARAM, LPARAM) = nullptr;

LRESULT CALLBACK WmTest::record_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (log_) log_->push_back(Seen{window, message, wparam, lparam, GetTickCount()});
    if (answer_) {
        const LRESULT r = answer_(window, message, wparam, lparam);
        // An answer function returns 0x7EADBEEF to decline a message, which then gets the default
        // handling. Any other value, 0 included, becomes the window's reply.
        if (r != 0x7EADBEEF) return r;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void WmTest::SetUp() {
    reset_platform();
    attach_host(&host_);
    log_ = &log_storage_;
    answer_ = nullptr;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &record_proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"recorder";
    ASSERT_NE(RegisterClassW(&wc), 0);
}

void WmTest::TearDown() {
    // Both pointers go before the reset, so a window procedure called during it neither records
    // nor runs the test's answer.
    log_ = nullptr;
    answer_ = nullptr;
    reset_platform();
}

HWND WmTest::make_window(DWORD style, int x, int y, int width, int height, HWND parent, int id) {
    return CreateWindowExW(0, u"recorder", u"test", style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// Pumps messages while the idle handler moves the clock from deadline to deadline, never past
// until_ms. With until_ms 1000, a deadline of 300 advances to 300; one of 1000 or 1500 advances to
// 1000 and posts the quit that ends the loop.
void WmTest::run_until(uint64_t until_ms) {
    host_.set_idle_handler([until_ms](host::headless::HeadlessHost& h, uint64_t deadline) {
        if (deadline >= until_ms) {
            h.advance_to(until_ms);
            PostQuitMessage(0);
        } else {
            h.advance_to(deadline);
        }
    });
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) == 1) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Collects queued messages without dispatching them and leaves the clock alone: the first idle
// moment posts the quit, which is not part of the result.
std::vector<MSG> WmTest::drain() {
    host_.set_idle_handler([](host::headless::HeadlessHost&, uint64_t) { PostQuitMessage(0); });
    std::vector<MSG> out;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) == 1) {
        out.push_back(m);
        // A paint must be validated or it comes back; validate without drawing.
        if (m.message == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(m.hwnd, &ps);
            EndPaint(m.hwnd, &ps);
        }
    }
    return out;
}

std::vector<Seen> WmTest::seen_of(UINT message) const {
    std::vector<Seen> out;
    for (const Seen& s : log_storage_)
        if (s.message == message) out.push_back(s);
    return out;
}

int WmTest::count_of(HWND window, UINT message) const {
    int n = 0;
    for (const Seen& s : log_storage_)
        if (s.window == window && s.message == message) ++n;
    return n;
}

host::Event WmTest::mouse(host::EventType type, int x, int y) const {
    host::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

}  // namespace tanrok::platform::testing
