// Sharp bilinear, per device pixel.
#include "platform/host/web/sharp_scaler.h"

#include <algorithm>
#include <cmath>

namespace tanrok::host::web {

// Resamples a picture to a given size by blending up to four screen pixels per output pixel. taps
// works out, for one axis, the two source pixels and the weight behind each output pixel;
// configure stores these tables for columns and rows and must run before scale. scale uses reach
// to turn a changed rectangle into the output area it affects, rewrites that area and returns it.
std::vector<SharpScaler::Tap> SharpScaler::taps(int size, int out_size) {
    std::vector<Tap> out(static_cast<std::size_t>(std::max(0, out_size)));
    if (size <= 0 || out_size <= 0) return out;
    const double factor = static_cast<double>(out_size) / size;
    // The small subtraction keeps a rounding error from lifting a factor of 2 to 3; a factor of
    // 1.5 gives 2, and shrinking gives 1.
    const int whole = std::max(1, static_cast<int>(std::ceil(factor - 1e-9)));
    for (int x = 0; x < out_size; ++x) {
        // The device pixel's centre in the repeated picture, whose pixel i repeats
        // screen pixel i / whole; bilinear between the two repeated pixels around it.
        const double at = (x + 0.5) * whole / factor - 0.5;
        const double left = std::floor(at);
        const int i = static_cast<int>(left);
        Tap& t = out[static_cast<std::size_t>(x)];
        t.first = std::clamp(i < 0 ? 0 : i / whole, 0, size - 1);
        t.second = std::clamp((i + 1) / whole, 0, size - 1);
        // The weight is the share of second in 256ths and may round up to 256, which leaves first
        // a share of 0.
        t.weight = i < 0 ? 0u : static_cast<uint32_t>(std::lround((at - left) * 256.0));
        if (t.first == t.second) t.weight = 0;
    }
    return out;
}

void SharpScaler::configure(int width, int height, int out_width, int out_height) {
    width_ = width;
    height_ = height;
    columns_ = taps(width, out_width);
    rows_ = taps(height, out_height);
}

namespace {

// The device pixels whose taps reach screen pixels [from, to).
void reach(const auto& taps, int from, int to, int& out_from, int& out_to) {
    // Both scans rely on first and second never decreasing along the table. In the two-to-three
    // case, a change to pixel 1 reaches output pixels 1 and 2.
    const int n = static_cast<int>(taps.size());
    out_from = 0;
    while (out_from < n && taps[static_cast<std::size_t>(out_from)].second < from) ++out_from;
    out_to = out_from;
    while (out_to < n && taps[static_cast<std::size_t>(out_to)].first < to) ++out_to;
}

}  // namespace

Rect SharpScaler::scale(const uint32_t* screen, uint32_t* out, Rect changed) const {
    const int l = std::max(changed.left, 0), r = std::min(changed.right, width_);
    const int t = std::max(changed.top, 0), b = std::min(changed.bottom, height_);
    if (l >= r || t >= b || columns_.empty() || rows_.empty()) return Rect{};
    Rect area;
    reach(columns_, l, r, area.left, area.right);
    reach(rows_, t, b, area.top, area.bottom);
    const std::size_t out_width = columns_.size();
    for (int y = area.top; y < area.bottom; ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        const uint32_t* upper = screen + static_cast<std::size_t>(row.first) * static_cast<std::size_t>(width_);
        const uint32_t* lower = screen + static_cast<std::size_t>(row.second) * static_cast<std::size_t>(width_);
        const uint32_t wy = row.weight;
        uint32_t* to = out + static_cast<std::size_t>(y) * out_width;
        for (int x = area.left; x < area.right; ++x) {
            const Tap& column = columns_[static_cast<std::size_t>(x)];
            const uint32_t wx = column.weight;
            const uint32_t a = upper[column.first], c = upper[column.second];
            const uint32_t d = lower[column.first], e = lower[column.second];
            // The top byte is set to opaque here; the loop blends the three colour bytes and
            // ignores the source's top byte.
            uint32_t pixel = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t top = ((a >> shift) & 0xFFu) * (256 - wx) + ((c >> shift) & 0xFFu) * wx;
                const uint32_t bottom = ((d >> shift) & 0xFFu) * (256 - wx) + ((e >> shift) & 0xFFu) * wx;
                // Each pass scales by 256, so the sum is at most 255 * 65536 and fits 32 bits;
                // adding 32768 rounds to nearest before the shift.
                pixel |= ((top * (256 - wy) + bottom * wy + 32768u) >> 16) << shift;
            }
            to[x] = pixel;
        }
    }
    return area;
}

}  // namespace tanrok::host::web
