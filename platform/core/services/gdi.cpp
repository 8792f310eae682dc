// Device contexts, bitmaps, brushes and block transfers in the one 32-bit screen
// format. Every object lives in a fixed pool, so getting a context, selecting,
// transferring and deleting never touch the heap; a deleted bitmap keeps its pixel
// storage for the next bitmap of that size or smaller, and a bitmap too large for
// any kept storage replaces the largest, so what the pool keeps stays bounded.
#include "platform/core/services/gdi.h"

#include <algorithm>
#include <array>
#include <cstring>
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

enum class Rop { Copy, And, Or };

// Rows of two different bitmaps never overlap, so they are combined four pixels
// at a time (the build's optimisation level does not vectorise loops by itself).
typedef uint32_t Pixels4 __attribute__((vector_size(16)));

inline void and_row(uint32_t* __restrict dst, const uint32_t* __restrict src, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Pixels4 d;
        Pixels4 s;
        std::memcpy(&d, dst + i, sizeof d);
        std::memcpy(&s, src + i, sizeof s);
        d &= s;
        std::memcpy(dst + i, &d, sizeof d);
    }
    for (; i < n; ++i) dst[i] &= src[i];
}
inline void or_row(uint32_t* __restrict dst, const uint32_t* __restrict src, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Pixels4 d;
        Pixels4 s;
        std::memcpy(&d, dst + i, sizeof d);
        std::memcpy(&s, src + i, sizeof s);
        d |= s;
        std::memcpy(dst + i, &d, sizeof d);
    }
    for (; i < n; ++i) dst[i] |= src[i];
}

// One row of a transfer. Within one surface rows may overlap; memmove, and going
// against the direction of the shift, keep the source intact until it is read.
inline void blit_row(uint32_t* dst, const uint32_t* src, std::size_t n, Rop rop, bool same_surface, bool backwards) {
    if (rop == Rop::Copy) {
        std::memmove(dst, src, n * sizeof(uint32_t));
        return;
    }
    if (!same_surface) {
        rop == Rop::And ? and_row(dst, src, n) : or_row(dst, src, n);
        return;
    }
    if (backwards) {
        for (std::size_t i = n; i-- > 0;) dst[i] = rop == Rop::And ? (dst[i] & src[i]) : (dst[i] | src[i]);
    } else {
        for (std::size_t i = 0; i < n; ++i) dst[i] = rop == Rop::And ? (dst[i] & src[i]) : (dst[i] | src[i]);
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

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    Rop op;
    switch (rop) {
        case SRCCOPY:
            op = Rop::Copy;
            break;
        case SRCAND:
            op = Rop::And;
            break;
        case SRCPAINT:
            op = Rop::Or;
            break;
        default:
            return FALSE;
    }
    Dc* dst_dc = dc_of(hdc);
    Dc* src_dc = dc_of(hdcSrc);
    if (dst_dc == nullptr || src_dc == nullptr) {
        return FALSE;
    }
    Surface* dst = surface_of(*dst_dc);
    Surface* src = surface_of(*src_dc);
    if (dst == nullptr || src == nullptr || cx <= 0 || cy <= 0) {
        return TRUE;  // nothing to draw on, or nothing to draw
    }
    // Clip the rectangle to the destination and to the source, in 64 bits so that
    // no position or size can overflow.
    const int64_t left = std::max({int64_t{0}, -int64_t{x}, -int64_t{x1}});
    const int64_t top = std::max({int64_t{0}, -int64_t{y}, -int64_t{y1}});
    const int64_t right = std::min({int64_t{cx}, int64_t{dst->width} - x, int64_t{src->width} - x1});
    const int64_t bottom = std::min({int64_t{cy}, int64_t{dst->height} - y, int64_t{src->height} - y1});
    if (right <= left || bottom <= top) {
        return TRUE;
    }
    const int dx = static_cast<int>(x + left);
    const int sx = static_cast<int>(x1 + left);
    const int dy0 = static_cast<int>(y + top);
    const int sy0 = static_cast<int>(y1 + top);
    const int rows = static_cast<int>(bottom - top);
    const auto n = static_cast<std::size_t>(right - left);
    const bool same = dst == src;
    // Within one surface, go against the direction of the shift.
    const bool upwards = same && dy0 > sy0;
    const bool backwards = same && dy0 == sy0 && dx > sx;
    for (int i = 0; i < rows; ++i) {
        const int r = upwards ? rows - 1 - i : i;
        blit_row(dst->row(dy0 + r) + dx, src->row(sy0 + r) + sx, n, op, same, backwards);
    }
    report_drawn(*dst_dc, RECT{dx, dy0, dx + static_cast<int>(n), dy0 + rows});
    return TRUE;
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    Dc* dc = dc_of(hDC);
    uint32_t brush = 0;
    if (dc == nullptr || lprc == nullptr || !brush_index(hbr, brush)) {
        return 0;
    }
    Surface* s = surface_of(*dc);
    if (s == nullptr || brush == NULL_BRUSH) {
        return 1;
    }
    const int left = std::max<LONG>(lprc->left, 0);
    const int top = std::max<LONG>(lprc->top, 0);
    const int right = std::min<LONG>(lprc->right, s->width);
    const int bottom = std::min<LONG>(lprc->bottom, s->height);
    if (right <= left || bottom <= top) {
        return 1;
    }
    const uint32_t colour = kStockBrushColour[brush];
    for (int row = top; row < bottom; ++row) {
        std::fill(s->row(row) + left, s->row(row) + right, colour);
    }
    report_drawn(*dc, RECT{left, top, right, bottom});
    return 1;
}
