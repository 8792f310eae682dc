// The drawing primitives of the platform UI. Text comes from the host as coverage
// masks and is blended here, so the same pixels come out on every host.
#include "platform/core/controls/ui_draw.h"

#include <algorithm>
#include <utility>

#include "platform/core/controls/ui_menu_template.h"
#include "platform/core/services/changed_copy.h"

namespace tanrok::platform::ui {
namespace {

Rect clip_to_surface(const Surface& s, Rect r) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, s.width), std::min(r.bottom, s.height)};
}

Rect intersect(Rect a, Rect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

uint32_t blend(uint32_t under, uint32_t over, unsigned alpha) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned a = (under >> shift) & 0xFF;
        unsigned b = (over >> shift) & 0xFF;
        unsigned c = (a * (255 - alpha) + b * alpha + 127) / 255;
        out |= c << shift;
    }
    return out;
}

// The mask that measuring and drawing a line rasterise into. The UI runs on one
// thread and nothing re-enters between the rasterising and the use of a mask,
// so one buffer serves every call and keeps its storage: a line no longer than
// one before it does not allocate.
host::TextMask& line_mask() {
    static host::TextMask mask;
    return mask;
}

// The surface being watched and the rectangle around what changed in it.
struct Watch {
    const Surface* surface = nullptr;
    Rect changed{};
};

Watch& watch() {
    static Watch w;
    return w;
}

// Columns [first, last) of row y of s changed.
void note_changed(const Surface& s, int y, int first, int last) {
    Watch& w = watch();
    if (&s != w.surface || first >= last) return;
    Rect& c = w.changed;
    if (c.left >= c.right) {
        c = {first, y, last, y + 1};
        return;
    }
    c = {std::min(c.left, first), std::min(c.top, y), std::max(c.right, last), std::max(c.bottom, y + 1)};
}

}  // namespace

void watch_changes(const Surface* s) { watch() = Watch{s, Rect{}}; }

const Surface* watched_surface() { return watch().surface; }

Rect watched_changes() { return watch().changed; }

void fill_rect(Surface& s, Rect r, uint32_t color) {
    r = clip_to_surface(s, r);
    if (r.left >= r.right) return;
    const auto n = static_cast<std::size_t>(r.right - r.left);
    for (int y = r.top; y < r.bottom; ++y) {
        const ChangedSpan span = fill_changed(s.row(y) + r.left, color, n);
        if (!span.empty()) {
            note_changed(s, y, r.left + static_cast<int>(span.first), r.left + static_cast<int>(span.last));
        }
    }
}

void frame_rect(Surface& s, Rect r, uint32_t color) {
    fill_rect(s, {r.left, r.top, r.right, r.top + 1}, color);
    fill_rect(s, {r.left, r.bottom - 1, r.right, r.bottom}, color);
    fill_rect(s, {r.left, r.top, r.left + 1, r.bottom}, color);
    fill_rect(s, {r.right - 1, r.top, r.right, r.bottom}, color);
}

static void edge(Surface& s, Rect r, uint32_t top_left, uint32_t bottom_right) {
    fill_rect(s, {r.left, r.top, r.right, r.top + 1}, top_left);
    fill_rect(s, {r.left, r.top, r.left + 1, r.bottom}, top_left);
    fill_rect(s, {r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    fill_rect(s, {r.right - 1, r.top, r.right, r.bottom}, bottom_right);
}

void raised_edge(Surface& s, Rect r) { edge(s, r, colors::kLight, colors::kShadow); }
void sunken_edge(Surface& s, Rect r) { edge(s, r, colors::kShadow, colors::kLight); }

UiFont::UiFont(host::Host& host, std::string family, int pixel_height, bool bold)
    : host_(&host), family_(std::move(family)) {
    request_.family = family_.c_str();
    request_.pixel_height = pixel_height;
    request_.bold = bold;
}

const host::FontMetrics& UiFont::metrics() const {
    if (!measured_) {
        measured_ = true;
        if (host_ != nullptr && !host_->font_metrics(request(), metrics_)) {
            // Without metrics the text still needs a line to sit in.
            metrics_.ascent = request_.pixel_height * 4 / 5;
            metrics_.descent = request_.pixel_height - metrics_.ascent;
        }
    }
    return metrics_;
}

// request() re-points the family at this object's own string, so copies of a
// font never share a pointer into another's storage.
bool UiFont::rasterize(std::u16string_view text, host::TextMask& mask) const {
    return host_ != nullptr && host_->rasterize_text(request(), text, mask);
}

int UiFont::measure(std::u16string_view text) const {
    if (text.empty()) return 0;
    host::TextMask& mask = line_mask();
    return rasterize(text, mask) ? mask.advance : 0;
}

UiFont ui_font(host::Host& host) { return UiFont(host, "Tahoma", 12); }

void draw_mask(Surface& s, const host::TextMask& mask, int x, int baseline_y, uint32_t color, Rect clip) {
    const int top = baseline_y - mask.ascent;
    Rect area = intersect(clip_to_surface(s, clip), {x, top, x + mask.width, top + mask.height});
    // Text wholly beside the clip (an edit field's line scrolled past it) draws
    // nothing and changes nothing.
    if (area.left >= area.right || area.top >= area.bottom) return;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* src = mask.alpha.data() + static_cast<std::size_t>(y - top) * static_cast<std::size_t>(mask.width);
        uint32_t* dst = s.row(y);
        int first = area.right;
        int last = area.left;
        for (int px = area.left; px < area.right; ++px) {
            unsigned a = src[px - x];
            if (a == 0) continue;
            const uint32_t out = a == 255 ? color : blend(dst[px], color, a);
            if (out == dst[px]) continue;
            dst[px] = out;
            first = std::min(first, px);
            last = px + 1;
        }
        note_changed(s, y, first, last);
    }
}

int draw_text(Surface& s, const UiFont& font, std::u16string_view text, int x, int top, uint32_t color, Rect clip) {
    if (text.empty()) return 0;
    host::TextMask& mask = line_mask();
    if (!font.rasterize(text, mask)) return 0;
    draw_mask(s, mask, x, top + font.ascent(), color, clip);
    return mask.advance;
}

int measure_label(const UiFont& font, std::u16string_view marked) { return font.measure(menu_label(marked).text); }

int draw_label(Surface& s, const UiFont& font, std::u16string_view marked, int x, int top, uint32_t color, Rect clip) {
    MenuLabel label = menu_label(marked);
    int advance = draw_text(s, font, label.text, x, top, color, clip);
    if (label.mnemonic_index >= 0) {
        std::u16string_view shown(label.text);
        auto at = static_cast<std::size_t>(label.mnemonic_index);
        int from = x + font.measure(shown.substr(0, at));
        int to = x + font.measure(shown.substr(0, at + 1));
        int y = top + font.ascent() + 1;
        fill_rect(s, intersect(clip, {from, y, std::max(to - 1, from + 1), y + 1}), color);
    }
    return advance;
}

void draw_caption(Surface& s, const UiFont& font, Rect bar, std::u16string_view title) {
    fill_rect(s, bar, colors::kCaption);
    int top = bar.top + (bar.height() - font.height()) / 2;
    draw_text(s, font, title, bar.left + 4, top, colors::kCaptionText, bar);
}

}  // namespace tanrok::platform::ui
