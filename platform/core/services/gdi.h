// The drawing objects behind the device's GDI calls: device contexts, bitmaps,
// brushes and icons, each from a fixed pool, and what the rest of the platform needs
// of them (the pixels a context draws into, bitmaps made from decoded images).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <windows.h>

#include "platform/core/platform.h"

namespace tanrok::platform {

// Pool sizes: far more than the program and the platform UI hold at once.
inline constexpr int kDcSlots = 64;
inline constexpr int kBitmapSlots = 128;
inline constexpr int kIconSlots = 16;

// A context on a window: it draws into surface_of(window), looked up at every
// operation (the window manager may replace a surface), and reports each drawing
// that reached it through changed(window, area), area in the surface's pixels.
// Null when the pool is exhausted.
HDC open_window_dc(HWND window, Surface* (*surface_of)(HWND), void (*changed)(HWND, const RECT&));
// Ends a context opened by open_window_dc on that window; false otherwise.
bool close_window_dc(HWND window, HDC dc);

// The pixels a context draws into: its window's surface or its selected bitmap's;
// nullptr for a context with nothing behind it or a handle that is not one.
Surface* dc_surface(HDC dc);
// Drawing done straight into dc_surface(dc) has reached it (a window context tells
// the window manager).
void dc_changed(HDC dc);

// What a transfer draws into through a context: its pixels (nullptr when nothing is
// behind it), and whom to tell the area a drawing reached (a window context's
// window; nobody for a memory context).
struct DcTarget {
    Surface* surface = nullptr;
    HWND window = nullptr;
    void (*changed)(HWND, const RECT&) = nullptr;
    // Whether drawing here is reported (a window's context), and the report.
    bool reports() const { return changed != nullptr; }
    void drawn(const RECT& area) const {
        if (changed != nullptr) changed(window, area);
    }
};
// False for a handle that is not a live context.
bool dc_target(HDC dc, DcTarget& target);
// What a brush paints: false for a handle that is not a brush; a null brush paints
// nothing.
bool brush_paint(HBRUSH brush, bool& paints, uint32_t& colour);

// The pixels of a live bitmap, or nullptr.
Surface* bitmap_surface(HBITMAP bitmap);
// A bitmap holding the image (moved in); null when the pool is exhausted.
HBITMAP create_bitmap(Surface&& image);
// A bitmap decoded from a BMP file's bytes; null for a damaged file.
HBITMAP load_bitmap_file(std::span<const uint8_t> file);

// What the bitmap pool holds besides the stock bitmap: the bitmaps alive, the slots
// holding pixel storage (live or kept for reuse) and the bytes of that storage.
struct BitmapPoolUsage {
    int live = 0;
    int holding = 0;
    std::size_t bytes = 0;
};
BitmapPoolUsage bitmap_pool_usage();

// An icon holding 0xAARRGGBB pixels (moved in); its pixels; null/nullptr otherwise.
// Nothing destroys an icon (the device frees them when the process ends), so each
// is kept for the image it was decoded from, named by key: loading that image
// again, in this run or in a later one in the same process, finds it with
// shared_icon(key) instead of filling the pool.
HICON create_icon(Surface&& argb, uint64_t key);
HICON shared_icon(uint64_t key);
const Surface* icon_surface(HICON icon);

}  // namespace tanrok::platform
