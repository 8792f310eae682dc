// The compositor: the damaged parts of the screen, kept as a short list of
// rectangles, and their composition from the windows' surfaces in z-order.
#include "platform/core/windows/compositor.h"

#include <algorithm>
#include <cstring>

#include "platform/core/attached.h"
#include "platform/core/windows/window_table.h"

namespace tanrok::platform {
namespace wm {
namespace {

// Separate damaged rectangles kept between two presents: as many as the hosts
// take in one present, so that scattered changes stay apart.
constexpr int kMaxDamage = 64;

struct Screen {
    // The parts of the screen to compose and present anew, in screen pixels; a
    // full list gives way to the rectangle around all of it. all_damaged stands
    // for the whole screen (the first present, a reset).
    std::array<RECT, kMaxDamage> damage{};
    int damage_count = 0;
    bool all_damaged = true;
    Surface image;
    // The host's own place for the composition (screen_target), when it has one.
    uint32_t* target = nullptr;
    int target_pitch = 0;
};

Screen& screen() {
    static Screen s;
    return s;
}

// Where a composition goes: the core's own screen image or the host's memory.
struct Canvas {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
};

void blit_window(const Canvas& canvas, int index, RECT clip, int origin_x, int origin_y) {
    const Window& w = at(index);
    if (!(w.style & WS_VISIBLE)) return;
    const int left = origin_x + static_cast<int>(w.rect.left);
    const int top = origin_y + static_cast<int>(w.rect.top);
    const RECT own{left, top, left + w.surface.width, top + w.surface.height};
    RECT area{std::max(clip.left, own.left), std::max(clip.top, own.top), std::min(clip.right, own.right),
              std::min(clip.bottom, own.bottom)};
    if (area.left < area.right && area.top < area.bottom) {
        const std::size_t count = static_cast<std::size_t>(area.right - area.left);
        for (LONG y = area.top; y < area.bottom; ++y) {
            const uint32_t* from = w.surface.row(static_cast<int>(y) - top) + (area.left - left);
            std::memcpy(canvas.row(static_cast<int>(y)) + area.left, from, count * sizeof(uint32_t));
        }
        for (int c = w.first_child; c != kNone; c = at(c).next_sibling) blit_window(canvas, c, area, left, top);
    }
}

bool contains_rect(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

RECT bounding(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

int64_t area_of(const RECT& r) { return int64_t{r.right - r.left} * int64_t{r.bottom - r.top}; }

// Composes one area of the screen from the windows' surfaces.
void compose_area(const Canvas& canvas, const RECT& area) {
    // The bare screen shows only where no window covers it; the program's
    // full-screen main window leaves nothing to clear.
    bool covered = false;
    for (int i = at(kRoot).first_child; i != kNone && !covered; i = at(i).next_sibling)
        covered = (at(i).style & WS_VISIBLE) && contains_rect(at(i).rect, area);
    if (!covered) {
        const auto count = static_cast<std::size_t>(area.right - area.left);
        for (LONG y = area.top; y < area.bottom; ++y) std::fill_n(canvas.row(static_cast<int>(y)) + area.left, count, 0u);
    }
    for (int i = at(kRoot).first_child; i != kNone; i = at(i).next_sibling) blit_window(canvas, i, area, 0, 0);
}

// Composes what changed; the place it went.
const uint32_t* compose(host::Host& host) {
    Screen& s = screen();
    const host::Size size = host.screen_size();
    int pitch = 0;
    uint32_t* target = host.screen_target(pitch);
    Canvas canvas;
    if (target != nullptr) {
        if (target != s.target || pitch != s.target_pitch) s.all_damaged = true;
        // The host's memory holds the screen now: the core's own image goes.
        if (s.image.pixels.capacity() != 0) s.image = Surface{};
        canvas = Canvas{target, pitch};
    } else {
        const std::size_t pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
        if (s.image.width != size.width || s.image.height != size.height || s.image.pixels.size() != pixels) {
            s.image.width = size.width;
            s.image.height = size.height;
            s.image.pixels.assign(pixels, 0u);
            s.all_damaged = true;
        }
        if (s.target != nullptr) s.all_damaged = true;
        canvas = Canvas{s.image.pixels.data(), size.width};
    }
    s.target = target;
    s.target_pitch = pitch;
    if (s.all_damaged) {
        compose_area(canvas, RECT{0, 0, size.width, size.height});
    } else {
        for (int i = 0; i < s.damage_count; ++i) compose_area(canvas, s.damage[static_cast<std::size_t>(i)]);
    }
    return canvas.pixels;
}

bool has_damage() {
    const Screen& s = screen();
    return s.all_damaged || s.damage_count > 0;
}

}  // namespace

void note_changed(int index) {
    if (visible_chain(index)) damage_screen(visible_screen_rect(index));
}

void damage_all() {
    Screen& s = screen();
    s.all_damaged = true;
    s.damage_count = 0;
}

void damage_screen(const RECT& area) {
    Screen& s = screen();
    if (s.all_damaged) return;
    RECT r = area;
    if (host::Host* host = attached_host()) {
        const host::Size size = host->screen_size();
        r = intersection(r, RECT{0, 0, size.width, size.height});
    }
    if (is_empty(r)) return;
    auto& list = s.damage;
    for (int i = 0; i < s.damage_count;) {
        const RECT& d = list[static_cast<std::size_t>(i)];
        if (contains_rect(d, r)) return;
        if (contains_rect(r, d)) list[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(--s.damage_count)];
        else ++i;
    }
    if (s.damage_count < kMaxDamage) {
        list[static_cast<std::size_t>(s.damage_count++)] = r;
        return;
    }
    // No room: the area joins the rectangle that grows least by taking it.
    int best = 0;
    int64_t best_growth = INT64_MAX;
    for (int i = 0; i < s.damage_count; ++i) {
        const RECT& d = list[static_cast<std::size_t>(i)];
        const int64_t growth = area_of(bounding(d, r)) - area_of(d);
        if (growth < best_growth) {
            best_growth = growth;
            best = i;
        }
    }
    list[static_cast<std::size_t>(best)] = bounding(list[static_cast<std::size_t>(best)], r);
}

void reset_compositor() {
    Screen& s = screen();
    damage_all();
    s.image = Surface{};
    s.target = nullptr;
    s.target_pitch = 0;
}

}  // namespace wm

using namespace wm;

void present_if_changed() {
    Screen& s = screen();
    host::Host* host = attached_host();
    if (host == nullptr || !has_damage()) return;
    const uint32_t* pixels = compose(*host);
    host::Rect changed[kMaxDamage];
    int count = 0;
    if (s.all_damaged) {
        const host::Size size = host->screen_size();
        changed[count++] = host::Rect{0, 0, size.width, size.height};
    } else {
        for (int i = 0; i < s.damage_count; ++i) {
            const RECT& d = s.damage[static_cast<std::size_t>(i)];
            changed[count++] = host::Rect{static_cast<int>(d.left), static_cast<int>(d.top),
                                          static_cast<int>(d.right), static_cast<int>(d.bottom)};
        }
    }
    s.all_damaged = false;
    s.damage_count = 0;
    host->present(pixels, changed, count);
}

void window_surface_changed(HWND window) {
    const int index = index_of(window);
    if (index != kNone) note_changed(index);
}

void window_area_changed(HWND window, const RECT& area) {
    const int index = index_of(window);
    if (index == kNone || !visible_chain(index)) return;
    const RECT origin = window_screen_rect(window);
    const RECT on_screen{origin.left + area.left, origin.top + area.top, origin.left + area.right,
                         origin.top + area.bottom};
    damage_screen(intersection(on_screen, visible_screen_rect(index)));
}

const Surface& screen_image() {
    Screen& s = screen();
    host::Host* host = attached_host();
    if (host != nullptr && (has_damage() || (s.image.pixels.empty() && s.target == nullptr))) compose(*host);
    return s.image;
}

}  // namespace tanrok::platform
