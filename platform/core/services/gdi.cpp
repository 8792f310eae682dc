// The drawing objects: device contexts, bitmaps, brushes and icons in the one 32-bit
// screen format (the transfers that draw with them are in blit.cpp). Every object
// lives in a fixed pool, so getting a context, selecting and deleting never touch
// the heap; a deleted bitmap keeps its pixel
// storage for the next bitmap of that size or smaller, and a bitmap too large for
// any kept storage replaces the largest, so what the pool keeps stays bounded.
#include "platform/core/services/gdi.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/services/dib.h"
#include "platform/core/handles.h"

namespace tanrok::platform {
namespace {

constexpr uint32_t kStockBitmap = 0;  // the 1 × 1 bitmap a new memory context holds
constexpr int kStockBrushes = NULL_BRUSH + 1;
constexpr uint32_t kStockBrushColour[kStockBrushes] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0};
constexpr int kNoSlot = -1;

struct Dc {
    bool live = false;
    uint32_t generation = 0;
    bool window_dc = false;
    HWND window = nullptr;
    Surface* (*surface_of)(HWND) = nullptr;
    void (*changed)(HWND, const RECT&) = nullptr;
    uint32_t bitmap = kStockBitmap;
    uint32_t brush = WHITE_BRUSH;
};

struct Bitmap {
    bool live = false;
    uint32_t generation = 0;
    int selected_into = kNoSlot;  // the context holding it (never set for the stock bitmap)
    Surface surface;
};

struct Icon {
    bool live = false;
    uint64_t key = 0;
    Surface argb;
};

std::array<Dc, kDcSlots> g_dcs;
std::array<Icon, kIconSlots> g_icons;

std::array<Bitmap, kBitmapSlots>& bitmaps() {
    static std::array<Bitmap, kBitmapSlots> pool = [] {
        std::array<Bitmap, kBitmapSlots> p;
        p[kStockBitmap].live = true;
        p[kStockBitmap].surface.width = 1;
        p[kStockBitmap].surface.height = 1;
        p[kStockBitmap].surface.pixels.assign(1, 0);
        return p;
    }();
    return pool;
}

Dc* dc_of(HDC handle, uint32_t* index_out = nullptr) {
    uint32_t index = 0;
    uint32_t generation = 0;
    if (!split_handle(handle, HandleKind::Dc, index, generation) || index >= g_dcs.size()) {
        return nullptr;
    }
    Dc& dc = g_dcs[index];
    if (!dc.live || dc.generation != generation) {
        return nullptr;
    }
    if (index_out != nullptr) {
        *index_out = index;
    }
    return &dc;
}

bool bitmap_index(const void* handle, uint32_t& index) {
    uint32_t generation = 0;
    if (!split_handle(handle, HandleKind::Bitmap, index, generation) || index >= kBitmapSlots) {
        return false;
    }
    const Bitmap& b = bitmaps()[index];
    return b.live && b.generation == generation;
}

bool brush_index(const void* handle, uint32_t& index) {
    uint32_t generation = 0;
    return split_handle(handle, HandleKind::Brush, index, generation) && generation == 0 &&
           index < static_cast<uint32_t>(kStockBrushes);
}

HBITMAP bitmap_handle(uint32_t index) {
    return to_handle<HBITMAP>(HandleKind::Bitmap, index, bitmaps()[index].generation);
}
HBRUSH brush_handle(uint32_t index) { return to_handle<HBRUSH>(HandleKind::Brush, index, 0); }

HDC new_dc(const Dc& init) {
    for (uint32_t i = 0; i < g_dcs.size(); ++i) {
        Dc& dc = g_dcs[i];
        if (!dc.live) {
            const uint32_t generation = dc.generation;
            dc = init;
            dc.live = true;
            dc.generation = generation;
            return to_handle<HDC>(HandleKind::Dc, i, generation);
        }
    }
    return nullptr;
}

void free_dc(Dc& dc) {
    if (!dc.window_dc && dc.bitmap != kStockBitmap) {
        bitmaps()[dc.bitmap].selected_into = kNoSlot;
    }
    dc.live = false;
    dc.generation = next_generation(dc.generation);
}

// The free slot for a bitmap of `pixels` pixels, with storage for them: the slot
// whose kept storage holds them most tightly, so a small bitmap does not take the
// storage a back buffer of the same size as the last one will want. When none holds
// enough, the free slot with the most storage gives it up for a new block, and a
// slot that never had storage is taken only when no free slot keeps any. So the
// slots holding storage are never more than the most bitmaps alive at once, and a
// program started again takes back what its last run left instead of adding to it.
// With make_block false a slot that needs a new block is left with none, for the
// caller to move one in.
int claim_storage(std::size_t pixels, bool make_block = true) {
    auto& pool = bitmaps();
    int fit = kNoSlot;
    int most = kNoSlot;
    int empty = kNoSlot;
    for (uint32_t i = 1; i < kBitmapSlots; ++i) {
        if (pool[i].live) {
            continue;
        }
        const std::size_t capacity = pool[i].surface.pixels.capacity();
        if (capacity == 0) {
            if (empty == kNoSlot) {
                empty = static_cast<int>(i);
            }
            continue;
        }
        if (capacity >= pixels && (fit == kNoSlot || capacity < pool[fit].surface.pixels.capacity())) {
            fit = static_cast<int>(i);
        }
        if (most == kNoSlot || capacity > pool[most].surface.pixels.capacity()) {
            most = static_cast<int>(i);
        }
    }
    if (fit != kNoSlot) {
        return fit;
    }
    const int slot = most != kNoSlot ? most : empty;
    if (slot != kNoSlot) {
        std::vector<uint32_t>& storage = pool[slot].surface.pixels;
        std::vector<uint32_t>().swap(storage);  // the old block goes before the new one comes
        if (make_block) {
            storage.reserve(pixels);
        }
    }
    return slot;
}

HBITMAP claim_bitmap(int slot) {
    Bitmap& b = bitmaps()[slot];
    b.live = true;
    b.selected_into = kNoSlot;
    return bitmap_handle(static_cast<uint32_t>(slot));
}

Surface* surface_of(Dc& dc) {
    if (dc.window_dc) {
        return dc.surface_of != nullptr ? dc.surface_of(dc.window) : nullptr;
    }
    return &bitmaps()[dc.bitmap].surface;
}

// The area (the destination surface's pixels) that a drawing changed.
void report_drawn(Dc& dc, const RECT& area) {
    if (dc.window_dc && dc.changed != nullptr && dc.window != nullptr) {
        dc.changed(dc.window, area);
    }
}

}  // namespace

HDC open_window_dc(HWND window, Surface* (*surface_of_window)(HWND), void (*changed)(HWND, const RECT&)) {
    Dc init;
    init.window_dc = true;
    init.window = window;
    init.surface_of = surface_of_window;
    init.changed = changed;
    return new_dc(init);
}

bool close_window_dc(HWND window, HDC handle) {
    Dc* dc = dc_of(handle);
    if (dc == nullptr || !dc->window_dc || dc->window != window) {
        return false;
    }
    free_dc(*dc);
    return true;
}

Surface* dc_surface(HDC handle) {
    Dc* dc = dc_of(handle);
    return dc == nullptr ? nullptr : surface_of(*dc);
}

void dc_changed(HDC handle) {
    if (Dc* dc = dc_of(handle)) {
        if (const Surface* s = surface_of(*dc)) {
            report_drawn(*dc, RECT{0, 0, s->width, s->height});
        }
    }
}

bool dc_target(HDC handle, DcTarget& target) {
    Dc* dc = dc_of(handle);
    if (dc == nullptr) return false;
    target.surface = surface_of(*dc);
    target.window = dc->window_dc ? dc->window : nullptr;
    target.changed = dc->window_dc && dc->window != nullptr ? dc->changed : nullptr;
    return true;
}

bool brush_paint(HBRUSH handle, bool& paints, uint32_t& colour) {
    uint32_t brush = 0;
    if (!brush_index(handle, brush)) return false;
    paints = brush != NULL_BRUSH;
    colour = kStockBrushColour[brush];
    return true;
}

Surface* bitmap_surface(HBITMAP handle) {
    uint32_t index = 0;
    return bitmap_index(handle, index) ? &bitmaps()[index].surface : nullptr;
}

HBITMAP create_bitmap(Surface&& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return nullptr;
    }
    const int slot = claim_storage(image.pixels.size(), false);
    if (slot == kNoSlot) {
        return nullptr;
    }
    // Into the slot's kept storage when it has some, so the slot keeps one block
    // whatever made the bitmap; else the decoded image's own block moves in,
    // without a second copy of it alive beside the first.
    Surface& s = bitmaps()[slot].surface;
    if (s.pixels.capacity() == 0) {
        s = std::move(image);
    } else {
        s.width = image.width;
        s.height = image.height;
        s.pixels.assign(image.pixels.begin(), image.pixels.end());
    }
    return claim_bitmap(slot);
}

HBITMAP load_bitmap_file(std::span<const uint8_t> file) {
    Surface image;
    if (!decode_bmp_file(file, image)) {
        return nullptr;
    }
    return create_bitmap(std::move(image));
}

BitmapPoolUsage bitmap_pool_usage() {
    BitmapPoolUsage usage;
    const auto& pool = bitmaps();
    for (uint32_t i = 1; i < kBitmapSlots; ++i) {
        usage.live += pool[i].live ? 1 : 0;
        usage.holding += pool[i].surface.pixels.capacity() != 0 ? 1 : 0;
        usage.bytes += pool[i].surface.pixels.capacity() * sizeof(uint32_t);
    }
    return usage;
}

HICON create_icon(Surface&& argb, uint64_t key) {
    for (Icon& icon : g_icons) {
        if (!icon.live) {
            icon.live = true;
            icon.key = key;
            icon.argb = std::move(argb);
            return to_handle<HICON>(HandleKind::Icon, static_cast<uint32_t>(&icon - g_icons.data()), 0);
        }
    }
    return nullptr;
}

HICON shared_icon(uint64_t key) {
    for (const Icon& icon : g_icons) {
        if (icon.live && icon.key == key) {
            return to_handle<HICON>(HandleKind::Icon, static_cast<uint32_t>(&icon - g_icons.data()), 0);
        }
    }
    return nullptr;
}

const Surface* icon_surface(HICON handle) {
    uint32_t index = 0;
    uint32_t generation = 0;
    if (!split_handle(handle, HandleKind::Icon, index, generation) || index >= g_icons.size() ||
        !g_icons[index].live) {
        return nullptr;
    }
    return &g_icons[index].argb;
}

}  // namespace tanrok::platform

using namespace tanrok::platform;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (hdc != nullptr && dc_of(hdc) == nullptr) {
        return nullptr;
    }
    return new_dc(Dc{});
}

BOOL WINAPI DeleteDC(HDC hdc) {
    Dc* dc = dc_of(hdc);
    // A window's context is given back with ReleaseDC, not deleted.
    if (dc == nullptr || dc->window_dc) {
        return FALSE;
    }
    free_dc(*dc);
    return TRUE;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    if (dc_of(hdc) == nullptr || cx < 0 || cy < 0) {
        return nullptr;
    }
    // A zero size gives a 1 × 1 bitmap, as documented.
    if (cx == 0 || cy == 0) {
        cx = 1;
        cy = 1;
    }
    if (cx > kMaxBitmapSide || cy > kMaxBitmapSide || static_cast<int64_t>(cx) * cy > kMaxBitmapPixels) {
        return nullptr;
    }
    const std::size_t pixels = static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy);
    const int slot = claim_storage(pixels);
    if (slot == kNoSlot) {
        return nullptr;
    }
    Surface& s = bitmaps()[slot].surface;
    s.width = cx;
    s.height = cy;
    s.pixels.assign(pixels, 0);
    return claim_bitmap(slot);
}

HGDIOBJ WINAPI GetStockObject(int i) {
    if (i < 0 || i >= kStockBrushes) {
        return nullptr;
    }
    return brush_handle(static_cast<uint32_t>(i));
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    uint32_t dc_index = 0;
    Dc* dc = dc_of(hdc, &dc_index);
    if (dc == nullptr) {
        return nullptr;
    }
    uint32_t index = 0;
    if (bitmap_index(h, index)) {
        if (dc->window_dc) {
            return nullptr;  // only a memory context holds a bitmap
        }
        auto& pool = bitmaps();
        // A bitmap can be selected into one memory context at a time.
        if (index != kStockBitmap && pool[index].selected_into != kNoSlot &&
            pool[index].selected_into != static_cast<int>(dc_index)) {
            return nullptr;
        }
        const uint32_t previous = dc->bitmap;
        if (previous != kStockBitmap) {
            pool[previous].selected_into = kNoSlot;
        }
        dc->bitmap = index;
        if (index != kStockBitmap) {
            pool[index].selected_into = static_cast<int>(dc_index);
        }
        return bitmap_handle(previous);
    }
    if (brush_index(h, index)) {
        const uint32_t previous = dc->brush;
        dc->brush = index;
        return brush_handle(previous);
    }
    return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    uint32_t index = 0;
    if (brush_index(ho, index)) {
        return TRUE;  // stock objects need no deleting, and deleting them is harmless
    }
    if (!bitmap_index(ho, index)) {
        return FALSE;
    }
    if (index == kStockBitmap) {
        return TRUE;
    }
    Bitmap& b = bitmaps()[index];
    if (b.selected_into != kNoSlot) {
        return FALSE;  // still selected into a context
    }
    b.live = false;
    b.generation = next_generation(b.generation);
    // The storage stays for the next bitmap; only the size is forgotten.
    b.surface.width = 0;
    b.surface.height = 0;
    return TRUE;
}
