// Interim window drawing contexts: enough for BeginPaint and the default erase
// until the drawing services arrive; their file replaces this one (delete it then).
#include <windows.h>

#include <algorithm>

#include "platform/core/internal.h"

using namespace tanrok::platform;

HDC WINAPI GetDC(HWND window) { return window_surface(window) ? reinterpret_cast<HDC>(window) : nullptr; }
int WINAPI ReleaseDC(HWND, HDC dc) { return dc != nullptr; }
HGDIOBJ WINAPI GetStockObject(int i) { return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(0x100 + i)); }
int WINAPI FillRect(HDC dc, const RECT* r, HBRUSH brush) {
    HWND window = reinterpret_cast<HWND>(dc);
    Surface* s = window_surface(window);
    if (!s || !r) return 0;
    const auto index = reinterpret_cast<intptr_t>(brush) - 0x100;
    const uint32_t colour = index == WHITE_BRUSH ? 0xFFFFFFu : index == BLACK_BRUSH ? 0u : 0x808080u;
    for (LONG y = std::max<LONG>(0, r->top); y < std::min<LONG>(s->height, r->bottom); ++y)
        for (LONG x = std::max<LONG>(0, r->left); x < std::min<LONG>(s->width, r->right); ++x) s->row(y)[x] = colour;
    window_surface_changed(window);
    return 1;
}
