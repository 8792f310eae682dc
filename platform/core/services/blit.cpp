// The block transfers and fills of GDI: BitBlt with SRCCOPY, SRCAND and SRCPAINT,
// overlapping or not, and FillRect with a stock brush. Both clip to the surfaces
// and report what they drew to the context's window (a copy from another surface
// and a fill only the pixels they changed); neither touches the heap.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/services/changed_copy.h"
#include "platform/core/services/gdi.h"

namespace tanrok::platform {
namespace {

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

// Hands a rectangle that a comparing copy or fill changed to the context's window.
void report_band(void* target, const DamageRect& area) {
    static_cast<const DcTarget*>(target)->drawn(RECT{area.left, area.top, area.right, area.bottom});
}

}  // namespace
}  // namespace tanrok::platform

using namespace tanrok::platform;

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
    DcTarget to;
    DcTarget from;
    if (!dc_target(hdc, to) || !dc_target(hdcSrc, from)) {
        return FALSE;
    }
    Surface* dst = to.surface;
    Surface* src = from.surface;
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
    // A copy from another surface into a window's: only what it really changed is
    // reported, a few rectangles found while copying. The window's pixels are what
    // was composed, except where damage is already pending, so a pixel the copy
    // leaves as it was needs no new composition.
    if (op == Rop::Copy && !same && to.reports()) {
        BandAccumulator bands(&report_band, &to);
        copy_rows_changed(dst->row(dy0) + dx, dst->width, src->row(sy0) + sx, src->width, static_cast<int>(n), rows,
                          dx, dy0, bands);
        return TRUE;
    }
    // Within one surface, go against the direction of the shift.
    const bool upwards = same && dy0 > sy0;
    const bool backwards = same && dy0 == sy0 && dx > sx;
    for (int i = 0; i < rows; ++i) {
        const int r = upwards ? rows - 1 - i : i;
        blit_row(dst->row(dy0 + r) + dx, src->row(sy0 + r) + sx, n, op, same, backwards);
    }
    to.drawn(RECT{dx, dy0, dx + static_cast<int>(n), dy0 + rows});
    return TRUE;
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    DcTarget target;
    bool paints = false;
    uint32_t colour = 0;
    if (!dc_target(hDC, target) || lprc == nullptr || !brush_paint(hbr, paints, colour)) {
        return 0;
    }
    Surface* s = target.surface;
    if (s == nullptr || !paints) {
        return 1;
    }
    const int left = std::max<LONG>(lprc->left, 0);
    const int top = std::max<LONG>(lprc->top, 0);
    const int right = std::min<LONG>(lprc->right, s->width);
    const int bottom = std::min<LONG>(lprc->bottom, s->height);
    if (right <= left || bottom <= top) {
        return 1;
    }
    if (target.reports()) {
        BandAccumulator bands(&report_band, &target);
        fill_rows_changed(s->row(top) + left, s->width, colour, right - left, bottom - top, left, top, bands);
        return 1;
    }
    for (int row = top; row < bottom; ++row) {
        std::fill(s->row(row) + left, s->row(row) + right, colour);
    }
    return 1;
}
