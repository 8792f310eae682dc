// The screen scaled into a window (see scaling.h). Every position is worked out in
// integers: a window pixel u of a picture dw wide over a screen w wide has its
// centre at (2u + 1) w / (2 dw) screen pixels, and divisions round towards minus
// infinity, so nothing drifts at any size.
#include "platform/host/common/scaling.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tanrok::host {

namespace {

constexpr int64_t kOne = 4096;  // a weight of 1
// The largest picture side: the tap tables hold one entry per picture pixel.
constexpr int64_t kMostPicture = int64_t{1} << 20;

int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }
int clamp_int(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// a × b / c rounded half up, for a, b >= 0 and c > 0.
int64_t scale_round(int64_t a, int64_t b, int64_t c) { return (2 * a * b + c) / (2 * c); }

}  // namespace

Fit fit_screen(Size window, Size screen, int fixed_factor) {
    Fit fit;
    fit.window = Size{std::max(window.width, 0), std::max(window.height, 0)};
    fit.screen = Size{std::max(screen.width, 0), std::max(screen.height, 0)};
    const int64_t W = fit.window.width, H = fit.window.height;
    const int64_t w = fit.screen.width, h = fit.screen.height;
    if (w == 0 || h == 0 || W == 0 || H == 0) return fit;
    int64_t dw = 0, dh = 0;
    if (fixed_factor >= 1) {
        dw = w * fixed_factor;
        dh = h * fixed_factor;
    } else if (W * h <= H * w) {  // the width is the tighter
        dw = W;
        dh = std::clamp<int64_t>(scale_round(h, W, w), 1, H);
    } else {
        dh = H;
        dw = std::clamp<int64_t>(scale_round(w, H, h), 1, W);
    }
    if (fixed_factor < 1) {
        // A picture within a pixel of a whole factor is shown at that factor, exact,
        // beside bars a pixel wide, rather than filtered at a factor a hair above it.
        const int64_t k = std::min(W / w, H / h);
        if (k >= 1 && dw - k * w <= 1 && dh - k * h <= 1) {
            dw = k * w;
            dh = k * h;
        }
    }
    if (dw > kMostPicture || dh > kMostPicture) return fit;
    const int64_t x = floor_div(W - dw, 2), y = floor_div(H - dh, 2);
    fit.picture = Rect{clamp_int(x), clamp_int(y), clamp_int(x + dw), clamp_int(y + dh)};
    if (dw % w == 0 && dh % h == 0 && dw / w == dh / h) fit.whole = clamp_int(dw / w);
    return fit;
}

void window_to_screen(const Fit& fit, int window_x, int window_y, int& screen_x, int& screen_y) {
    const int64_t dw = fit.picture_width(), dh = fit.picture_height();
    if (dw <= 0 || dh <= 0) {
        screen_x = screen_y = -1;
        return;
    }
    const int64_t u = int64_t{window_x} - fit.picture.left, v = int64_t{window_y} - fit.picture.top;
    screen_x = clamp_int(floor_div((2 * u + 1) * fit.screen.width, 2 * dw));
    screen_y = clamp_int(floor_div((2 * v + 1) * fit.screen.height, 2 * dh));
}

int logical_to_drawable(int point, int logical_size, int drawable_size) {
    if (logical_size <= 0 || drawable_size <= 0 || logical_size == drawable_size) return point;
    return clamp_int(floor_div((2 * int64_t{point} + 1) * drawable_size, 2 * int64_t{logical_size}));
}

void screen_span(const Fit& fit, bool horizontal, int i, int& first, int& end) {
    const int64_t size = horizontal ? fit.screen.width : fit.screen.height;
    const int64_t out = horizontal ? fit.picture_width() : fit.picture_height();
    const int64_t origin = horizontal ? fit.picture.left : fit.picture.top;
    if (size <= 0 || out <= 0) {
        first = end = 0;
        return;
    }
    // Window pixel u is in the span when 2 i out <= (2u + 1) size < 2 (i + 1) out.
    first = clamp_int(origin + ceil_div(2 * int64_t{i} * out - size, 2 * size));
    end = clamp_int(origin + ceil_div(2 * (int64_t{i} + 1) * out - size, 2 * size));
}

int bars(const Fit& fit, Rect (&out)[4]) {
    const int W = fit.window.width, H = fit.window.height;
    if (W <= 0 || H <= 0) return 0;
    const Rect p{std::clamp(fit.picture.left, 0, W), std::clamp(fit.picture.top, 0, H),
                 std::clamp(fit.picture.right, 0, W), std::clamp(fit.picture.bottom, 0, H)};
    if (p.left >= p.right || p.top >= p.bottom) {
        out[0] = Rect{0, 0, W, H};
        return 1;
    }
    const Rect candidates[4] = {
        {0, 0, W, p.top},              // above
        {0, p.bottom, W, H},           // below
        {0, p.top, p.left, p.bottom},  // left
        {p.right, p.top, W, p.bottom}, // right
    };
    int count = 0;
    for (const Rect& r : candidates)
        if (r.right > r.left && r.bottom > r.top) out[count++] = r;
    return count;
}

void Scaler::Axis::make(int size, int out, int origin, int window) {
    taps.assign(static_cast<std::size_t>(std::max(out, 0)), Taps{});
    weights.clear();
    visible_from = visible_to = 0;
    if (size <= 0 || out <= 0) return;
    visible_from = std::clamp(-origin, 0, out);
    visible_to = std::clamp(window - origin, visible_from, out);
    auto add = [&](Taps& t, int pixel, int64_t weight) {
        if (t.count == 0) {
            t.first = pixel;
            t.offset = static_cast<int>(weights.size());
        }
        ++t.count;
        weights.push_back(static_cast<uint16_t>(weight));
    };
    if (out >= size) {
        // Sharp bilinear: pixel u's centre lies at (2u + 1) k size / (2 out) - 1/2 in
        // the screen repeated k times, between its pixels i and i + 1, which repeat
        // screen pixels i / k and (i + 1) / k.
        const int64_t k = (out + size - 1) / size;
        const int64_t d = 2 * int64_t{out};
        weights.reserve(taps.size() * 2);
        for (int u = 0; u < out; ++u) {
            Taps& t = taps[static_cast<std::size_t>(u)];
            const int64_t n = (2 * int64_t{u} + 1) * k * size - out;
            const int64_t i = floor_div(n, d);
            const int64_t second = (n - i * d) * kOne * 2 + d;  // rounded weight × 2d
            const int64_t wb = i < 0 ? 0 : second / (2 * d);
            const int a = static_cast<int>(std::min<int64_t>(std::max<int64_t>(i, 0) / k, size - 1));
            const int b = static_cast<int>(std::min<int64_t>((i + 1) / k, size - 1));
            if (a == b || wb == 0) {
                add(t, a, kOne);
            } else if (wb == kOne) {
                add(t, b, kOne);
            } else {
                add(t, a, kOne - wb);
                add(t, b, wb);
            }
        }
        return;
    }
    // The area average: screen pixel j covers [j out, (j + 1) out) and window pixel
    // u covers [u size, (u + 1) size) in the same units.
    weights.reserve(taps.size() * static_cast<std::size_t>(size / out + 2));
    for (int u = 0; u < out; ++u) {
        Taps& t = taps[static_cast<std::size_t>(u)];
        const int64_t from = int64_t{u} * size, to = (int64_t{u} + 1) * size;
        const int64_t j0 = from / out, j1 = ceil_div(to, out);
        int64_t total = 0;
        int heaviest = -1;
        int64_t heaviest_weight = -1;
        for (int64_t j = j0; j < j1; ++j) {
            const int64_t overlap = std::min((j + 1) * out, to) - std::max(j * out, from);
            const int64_t weight = scale_round(overlap, kOne, size);
            if (weight == 0 && (j == j0 || j == j1 - 1)) continue;
            if (weight > heaviest_weight) {
                heaviest_weight = weight;
                heaviest = t.count;
            }
            add(t, static_cast<int>(j), weight);
            total += weight;
        }
        // The rounding's remainder goes to the heaviest tap, so the weights sum to 1.
        uint16_t& w = weights[static_cast<std::size_t>(t.offset + heaviest)];
        w = static_cast<uint16_t>(w + (kOne - total));
    }
}

// The picture pixels [out_from, out_to) whose taps reach screen pixels [from, to).
// The taps' first and last pixels both grow with the picture pixel.
void Scaler::Axis::reach(int from, int to, int& out_from, int& out_to) const {
    const auto begin = taps.begin();
    const auto start = std::partition_point(begin, taps.end(), [&](const Taps& t) { return t.first + t.count <= from; });
    const auto stop = std::partition_point(start, taps.end(), [&](const Taps& t) { return t.first < to; });
    out_from = std::max(static_cast<int>(start - begin), visible_from);
    out_to = std::min(static_cast<int>(stop - begin), visible_to);
}

void Scaler::configure(const Fit& fit) {
    fit_ = fit;
    columns_.make(fit.screen.width, fit.picture_width(), fit.picture.left, fit.window.width);
    rows_.make(fit.screen.height, fit.picture_height(), fit.picture.top, fit.window.height);
    auto single = [](const Axis& axis) {
        return std::all_of(axis.taps.begin(), axis.taps.end(), [](const Taps& t) { return t.count == 1; });
    };
    nearest_ = single(columns_) && single(rows_);
}

Rect Scaler::reach(const Rect& changed) const {
    const int l = std::max(changed.left, 0), r = std::min(changed.right, fit_.screen.width);
    const int t = std::max(changed.top, 0), b = std::min(changed.bottom, fit_.screen.height);
    if (l >= r || t >= b) return Rect{};
    int x0, x1, y0, y1;
    columns_.reach(l, r, x0, x1);
    rows_.reach(t, b, y0, y1);
    if (x0 >= x1 || y0 >= y1) return Rect{};
    return Rect{fit_.picture.left + x0, fit_.picture.top + y0, fit_.picture.left + x1, fit_.picture.top + y1};
}

namespace {

// A word's bytes 0 and 2, and 1 and 3, each pair in the two 32-bit halves of a
// 64-bit word, so that one multiplication weighs two channels.
uint64_t even_bytes(uint32_t p) { return (p & 0xFFu) | (uint64_t{p & 0xFF0000u} << 16); }
uint64_t odd_bytes(uint32_t p) { return ((p >> 8) & 0xFFu) | (uint64_t{p >> 24} << 32); }

}  // namespace

Rect Scaler::draw(const uint32_t* screen, int screen_stride, uint32_t* window, int window_stride,
                  const Rect& changed) const {
    const Rect area = reach(changed);
    if (area.left >= area.right) return area;
    const int u0 = area.left - fit_.picture.left, u1 = area.right - fit_.picture.left;
    const std::size_t sstride = static_cast<std::size_t>(screen_stride);
    for (int y = area.top; y < area.bottom; ++y) {
        const Taps& row = rows_.taps[static_cast<std::size_t>(y - fit_.picture.top)];
        const uint16_t* row_weights = rows_.weights.data() + row.offset;
        const uint32_t* first_row = screen + static_cast<std::size_t>(row.first) * sstride;
        uint32_t* to = window + static_cast<std::ptrdiff_t>(y) * window_stride + area.left;
        if (nearest_) {  // nearest neighbour: each window pixel is its screen pixel
            for (int u = u0; u < u1; ++u) *to++ = first_row[columns_.taps[static_cast<std::size_t>(u)].first];
            continue;
        }
        for (int u = u0; u < u1; ++u) {
            const Taps& column = columns_.taps[static_cast<std::size_t>(u)];
            if (row.count == 1 && column.count == 1) {
                *to++ = first_row[column.first];
                continue;
            }
            const uint16_t* column_weights = columns_.weights.data() + column.offset;
            // Weights in 4096ths on both axes: each channel's sum stays below 2^32,
            // so the two channels of a 64-bit sum never carry into each other.
            constexpr uint64_t kHalf = (uint64_t{1} << 23) | (uint64_t{1} << 55);
            uint64_t even = kHalf, odd = kHalf;
            for (int j = 0; j < row.count; ++j) {
                const uint32_t* from = first_row + static_cast<std::size_t>(j) * sstride + column.first;
                const uint64_t wy = row_weights[j];
                for (int i = 0; i < column.count; ++i) {
                    const uint64_t weight = wy * column_weights[i];
                    even += weight * even_bytes(from[i]);
                    odd += weight * odd_bytes(from[i]);
                }
            }
            *to++ = static_cast<uint32_t>(((even >> 24) & 0xFFu) | ((odd >> 16) & 0xFF00u) | ((even >> 40) & 0xFF0000u) |
                                          ((odd >> 32) & 0xFF000000u));
        }
    }
    return area;
}

}  // namespace tanrok::host
