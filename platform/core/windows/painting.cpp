// Painting: invalidation, BeginPaint and EndPaint, UpdateWindow, and GetDC and
// ReleaseDC, the contexts that draw into a window's surface. GDI itself depends on
// the windows only through the two functions handed to each context.
#include "platform/core/windows/painting.h"

#include <algorithm>

#include "platform/core/services/gdi.h"
#include "platform/core/windows/window_table.h"

namespace tanrok::platform::wm {
namespace {

// Keeps one pending update rectangle and one erase flag per window, and turns them into painting.
// InvalidateRect grows the rectangle; UpdateWindow sends WM_PAINT for it at once, and otherwise it
// waits until the message loop finds it. BeginPaint takes and clears the rectangle, opens a
// context through GetDC and asks the window to erase, so a painter draws between BeginPaint and
// EndPaint. When a top-level window goes away, the same path repaints what it covered, from parent
// to child with the area cut at each step.
void expose_in(int index, const RECT& area) {
    const Window& w = at(index);
    if (!(w.style & WS_VISIBLE)) return;
    const RECT own = window_screen_rect(handle_of(index));
    const RECT hit = intersection(own, area);
    if (is_empty(hit)) return;
    // From screen to window coordinates: a window at {100, 50, 300, 250} and an area {200, 100,
    // 400, 400} meet in {200, 100, 300, 250}, which is {100, 50, 200, 200} inside the window.
    const RECT local{hit.left - own.left, hit.top - own.top, hit.right - own.left, hit.bottom - own.top};
    InvalidateRect(handle_of(index), &local, TRUE);
    for (int c = w.first_child; c != kNone; c = at(c).next_sibling) expose_in(c, hit);
}

Surface* no_surface(HWND) { return nullptr; }
void no_change(HWND, const RECT&) {}

}  // namespace

void invalidate_all(int index, bool erase) {
    Window& w = at(index);
    w.has_update = true;
    w.update = RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    w.erase_pending = w.erase_pending || erase;
}

void expose_beneath(int index) {
    // Must run while the window is still linked and has WS_VISIBLE, otherwise nothing is exposed.
    if (at(index).parent != kRoot || !(at(index).style & WS_VISIBLE)) return;
    const RECT area = window_screen_rect(handle_of(index));
    for (int i = at(kRoot).first_child; i != kNone && i != index; i = at(i).next_sibling) expose_in(i, area);
}

}  // namespace tanrok::platform::wm

using namespace tanrok::platform;
using namespace tanrok::platform::wm;

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (window == nullptr) {
        for (int i = at(kRoot).first_child; i != kNone; i = at(i).next_sibling)
            InvalidateRect(handle_of(i), nullptr, erase);
        return TRUE;
    }
    Window* w = lookup(window);
    if (!w) return FALSE;
    const LONG width = w->rect.right - w->rect.left;
    const LONG height = w->rect.bottom - w->rect.top;
    RECT area = rect ? *rect : RECT{0, 0, width, height};
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min(area.right, width);
    area.bottom = std::min(area.bottom, height);
    // An area wholly outside the window still succeeds, but leaves the update rectangle and the
    // erase flag as they were.
    if (area.left >= area.right || area.top >= area.bottom) return TRUE;
    if (w->has_update) {
        // The two areas merge into their bounding box: {0, 0, 10, 10} and {90, 90, 100, 100}
        // become {0, 0, 100, 100}.
        w->update.left = std::min(w->update.left, area.left);
        w->update.top = std::min(w->update.top, area.top);
        w->update.right = std::max(w->update.right, area.right);
        w->update.bottom = std::max(w->update.bottom, area.bottom);
    } else {
        w->update = area;
        w->has_update = true;
    }
    if (erase) w->erase_pending = true;
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    const int index = index_of(window);
    if (index == kNone) return FALSE;
    if (at(index).has_update && visible_chain(index)) SendMessageW(window, WM_PAINT, 0, 0);
    // The WM_PAINT handler may have destroyed the window, so it is looked up again before its
    // children are walked.
    for (int c = lookup(window) ? at(index).first_child : kNone; c != kNone;) {
        const int next = at(c).next_sibling;
        UpdateWindow(handle_of(c));
        c = next;
    }
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window* w = lookup(window);
    if (!w || paint == nullptr) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->rcPaint = w->has_update ? w->update : RECT{};
    const bool erase = w->erase_pending;
    // Cleared before the erase message and the drawing, so that an InvalidateRect made during
    // either is kept as a new request.
    w->has_update = false;
    w->erase_pending = false;
    w->update = RECT{};
    HDC dc = GetDC(window);
    paint->hdc = dc;
    paint->fErase = FALSE;
    // fErase is TRUE when the window answered 0, which leaves the erasing to the painter.
    if (erase && dc != nullptr) paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return FALSE;
    if (paint->hdc != nullptr) ReleaseDC(window, paint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) {
    if (hWnd == nullptr) {
        // The screen's context: the composed screen is the compositor's, so it has
        // no pixels here; it serves as the model for memory contexts.
        return open_window_dc(nullptr, &no_surface, &no_change);
    }
    if (window_surface(hWnd) == nullptr) {
        return nullptr;
    }
    return open_window_dc(hWnd, &window_surface, &window_area_changed);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) { return close_window_dc(hWnd, hDC) ? 1 : 0; }
