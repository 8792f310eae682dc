// Drawing primitives of the platform UI: filled rectangles, one-pixel 3-D edges,
// the caption bar and text from the host's rasteriser, all clipped to a Surface.
// Every control, menu and box draws itself with these into its window's surface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/platform.h"

namespace tanrok::platform::ui {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect inset(int d) const { return {left + d, top + d, right - d, bottom - d}; }
};

// The look of the device's controls.
namespace colors {
inline constexpr uint32_t kFace = 0xC0C0C0;
inline constexpr uint32_t kLight = 0xFFFFFF;
inline constexpr uint32_t kShadow = 0x808080;
inline constexpr uint32_t kDark = 0x000000;
inline constexpr uint32_t kText = 0x000000;
inline constexpr uint32_t kGrayText = 0x808080;
inline constexpr uint32_t kWindow = 0xFFFFFF;
inline constexpr uint32_t kCaption = 0x000080;
inline constexpr uint32_t kCaptionText = 0xFFFFFF;
inline constexpr uint32_t kHighlight = 0x000080;
inline constexpr uint32_t kHighlightText = 0xFFFFFF;
}  // namespace colors

// What the primitives below change in one surface at a time: watching a surface
// starts over with nothing changed (nullptr watches none), and every pixel they
// give a new value there joins the rectangle around the changes so far (empty
// when none). A pixel given the value it held is no change.
void watch_changes(const Surface* s);
const Surface* watched_surface();
Rect watched_changes();

void fill_rect(Surface& s, Rect r, uint32_t color);
void frame_rect(Surface& s, Rect r, uint32_t color);
// A one-pixel edge: raised has its light side top-left, sunken the other way.
void raised_edge(Surface& s, Rect r);
void sunken_edge(Surface& s, Rect r);

// A font as the UI asks the host for it, with its metrics once known.
class UiFont {
public:
    UiFont() = default;
    UiFont(host::Host& host, std::string family, int pixel_height, bool bold = false);

    bool valid() const { return host_ != nullptr; }
    host::FontRequest request() const {
        host::FontRequest r = request_;
        r.family = family_.c_str();
        return r;
    }
    int ascent() const { return metrics().ascent; }
    int height() const { return metrics().ascent + metrics().descent; }
    // Pen advance of a run; 0 when the host cannot rasterise it.
    int measure(std::u16string_view text) const;
    bool rasterize(std::u16string_view text, host::TextMask& mask) const;

private:
    // Asked of the host when first needed: a window can be made before the
    // host's fonts are ready, and only its first layout or paint waits for them.
    const host::FontMetrics& metrics() const;

    host::Host* host_ = nullptr;
    std::string family_;
    host::FontRequest request_;
    mutable host::FontMetrics metrics_;
    mutable bool measured_ = false;
};

// The face for menus, bars and boxes.
UiFont ui_font(host::Host& host);

// Blends a coverage mask into the surface with its baseline at baseline_y,
// clipped to clip.
void draw_mask(Surface& s, const host::TextMask& mask, int x, int baseline_y, uint32_t color, Rect clip);
// One line of text; returns its advance.
int draw_text(Surface& s, const UiFont& font, std::u16string_view text, int x, int top, uint32_t color, Rect clip);
// A label with '&' marking the mnemonic, drawn with the letter underlined.
int draw_label(Surface& s, const UiFont& font, std::u16string_view marked, int x, int top, uint32_t color, Rect clip);
int measure_label(const UiFont& font, std::u16string_view marked);

// The caption bar of boxes and dialogs: dark blue with the title in white.
void draw_caption(Surface& s, const UiFont& font, Rect bar, std::u16string_view title);

}  // namespace tanrok::platform::ui
