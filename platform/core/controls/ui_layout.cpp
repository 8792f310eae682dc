// Layout arithmetic of the platform UI (see ui_layout.h).
#include "platform/core/controls/ui_layout.h"

#include <algorithm>
#include <cstdint>

namespace tanrok::platform::ui {

// Scales dialog units and points to pixels and places boxes, all in integers. base_units_of
// measures the font, dialog_units_to_pixels applies the result, and both conversions round through
// mul_div, which answers -1 for a zero divisor.
int mul_div(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    bool negative = (p < 0) != (c < 0);
    int64_t magnitude = p < 0 ? -p : p;
    int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
    int64_t q = (magnitude + divisor / 2) / divisor;  // halves round away from zero
    return static_cast<int>(negative ? -q : q);
}

BaseUnits base_units_of(const UiFont& font) {
    const int advance = font.measure(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    BaseUnits units;
    // advance / 26 is twice the average of the 52 letters, so adding 1 and halving rounds it: 338
    // gives 13, then 7.
    units.x = std::max(1, (advance / 26 + 1) / 2);
    units.y = std::max(1, font.height());
    return units;
}

Rect dialog_units_to_pixels(BaseUnits units, int x, int y, int cx, int cy) {
    Rect r;
    r.left = mul_div(x, units.x, 4);
    r.top = mul_div(y, units.y, 8);
    r.right = r.left + mul_div(cx, units.x, 4);
    r.bottom = r.top + mul_div(cy, units.y, 8);
    return r;
}

int points_to_pixels(int points) { return mul_div(points, 96, 72); }

Rect centre_on(Rect owner, int width, int height, int screen_width, int screen_height) {
    int left = owner.left + (owner.width() - width) / 2;
    int top = owner.top + (owner.height() - height) / 2;
    // The inner max keeps the upper bound from falling below 0 for an oversized window, which then
    // sits at the edge.
    left = std::clamp(left, 0, std::max(0, screen_width - width));
    top = std::clamp(top, 0, std::max(0, screen_height - height));
    return {left, top, left + width, top + height};
}

}  // namespace tanrok::platform::ui
