// Focus, capture and enabling: SetFocus with its WM_KILLFOCUS and WM_SETFOCUS, the
// window that takes all mouse input while it holds the capture, and EnableWindow,
// which takes both away from a window it disables.
#include "platform/core/windows/focus.h"

#include "platform/core/windows/window_table.h"

namespace tanrok::platform {
namespace wm {
namespace {

struct Holders {
    HWND focus = nullptr;
    HWND capture = nullptr;
};

Holders& holders() {
    static Holders h;
    return h;
}

}  // namespace

void lose_focus_inside(int index) {
    Holders& h = holders();
    const int focus = index_of(h.focus);
    if (focus != kNone && contains(index, focus)) SetFocus(nullptr);
    const int capture = index_of(h.capture);
    if (capture != kNone && contains(index, capture)) h.capture = nullptr;
}

void reset_focus() { holders() = Holders{}; }

}  // namespace wm

using namespace wm;

HWND set_capture(HWND window) {
    Holders& h = holders();
    HWND previous = h.capture;
    h.capture = lookup(window) ? window : nullptr;
    return previous;
}

void release_capture() { holders().capture = nullptr; }

HWND capture_window() {
    Holders& h = holders();
    if (h.capture != nullptr && !lookup(h.capture)) h.capture = nullptr;
    return h.capture;
}

}  // namespace tanrok::platform

using namespace tanrok::platform;
using namespace tanrok::platform::wm;

HWND WINAPI SetFocus(HWND window) {
    Holders& h = holders();
    if (window != nullptr && !lookup(window)) return nullptr;
    HWND previous = lookup(h.focus) ? h.focus : nullptr;
    if (window == previous) return previous;
    h.focus = window;
    if (previous != nullptr) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr && lookup(window) && h.focus == window)
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetFocus(void) {
    Holders& h = holders();
    return lookup(h.focus) ? h.focus : nullptr;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    const int index = index_of(window);
    if (index == kNone) return FALSE;
    Window& w = at(index);
    const bool was_disabled = (w.style & WS_DISABLED) != 0;
    if (enable && was_disabled) {
        w.style &= ~static_cast<DWORD>(WS_DISABLED);
        SendMessageW(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !was_disabled) {
        w.style |= WS_DISABLED;
        // A disabled window keeps neither the keyboard nor the mouse.
        lose_focus_inside(index);
        SendMessageW(window, WM_ENABLE, FALSE, 0);
    }
    return was_disabled ? TRUE : FALSE;
}
