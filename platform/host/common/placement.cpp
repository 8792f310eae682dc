// The placement of the device screen in a host window (see placement.h). All
// divisions round towards minus infinity: a window one pixel smaller than the
// screen puts the screen half a pixel, that is one pixel, up and to the left.
#include "platform/host/common/placement.h"

#include <algorithm>
#include <cstdint>

namespace tanrok::host {

namespace {

// floor(a / b) and ceil(a / b) for b > 0, in 64 bits so no size overflows.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

int clamp_int(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

Placement place_screen(Size window, Size screen) {
    Placement p;
    p.window = Size{std::max(window.width, 0), std::max(window.height, 0)};
    p.screen = Size{std::max(screen.width, 0), std::max(screen.height, 0)};
    if (p.screen.width > 0 && p.screen.height > 0)
        p.factor = std::max(1, std::min(p.window.width / p.screen.width, p.window.height / p.screen.height));
    p.x = clamp_int(floor_div(int64_t{p.window.width} - int64_t{p.screen.width} * p.factor, 2));
    p.y = clamp_int(floor_div(int64_t{p.window.height} - int64_t{p.screen.height} * p.factor, 2));
    return p;
}

bool visible_part(const Placement& p, const Rect& area, Rect& screen_part, Rect& window_part) {
    const int64_t f = p.factor;
    // Screen pixel x covers window pixels [p.x + x f, p.x + (x + 1) f).
    const int64_t x0 = std::max<int64_t>({area.left, 0, ceil_div(-int64_t{p.x}, f)});
    const int64_t y0 = std::max<int64_t>({area.top, 0, ceil_div(-int64_t{p.y}, f)});
    const int64_t x1 = std::min<int64_t>({area.right, p.screen.width, floor_div(int64_t{p.window.width} - p.x, f)});
    const int64_t y1 = std::min<int64_t>({area.bottom, p.screen.height, floor_div(int64_t{p.window.height} - p.y, f)});
    if (x0 >= x1 || y0 >= y1) return false;
    screen_part = Rect{clamp_int(x0), clamp_int(y0), clamp_int(x1), clamp_int(y1)};
    window_part = Rect{clamp_int(p.x + x0 * f), clamp_int(p.y + y0 * f), clamp_int(p.x + x1 * f),
                       clamp_int(p.y + y1 * f)};
    return true;
}

int letterbox(const Placement& p, Rect (&bars)[4]) {
    const int w = p.window.width;
    const int h = p.window.height;
    Rect screen_part;
    Rect image;
    if (!visible_part(p, Rect{0, 0, p.screen.width, p.screen.height}, screen_part, image)) {
        if (w <= 0 || h <= 0) return 0;
        bars[0] = Rect{0, 0, w, h};
        return 1;
    }
    int count = 0;
    const Rect candidates[4] = {
        {0, 0, w, image.top},                       // above
        {0, image.bottom, w, h},                    // below
        {0, image.top, image.left, image.bottom},   // left
        {image.right, image.top, w, image.bottom},  // right
    };
    for (const Rect& r : candidates)
        if (r.right > r.left && r.bottom > r.top) bars[count++] = r;
    return count;
}

void window_to_screen(const Placement& p, int window_x, int window_y, int& screen_x, int& screen_y) {
    screen_x = clamp_int(floor_div(int64_t{window_x} - p.x, p.factor));
    screen_y = clamp_int(floor_div(int64_t{window_y} - p.y, p.factor));
}

}  // namespace tanrok::host
