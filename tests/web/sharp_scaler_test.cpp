// The page's picture between whole factors, against sharp bilinear worked out here
// in floating point (each screen pixel repeated to the next whole factor up, then
// bilinear at each device pixel's centre), whole factors as exact copies, and a
// changed rectangle redrawing exactly what a whole redraw would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/host/web/sharp_scaler.h"

namespace tw = tanrok::host::web;
using tanrok::host::Rect;

namespace {

// A screen with hard edges in every colour: stripes, a checkerboard and a ramp.
std::vector<uint32_t> pattern(int w, int h) {
    std::vector<uint32_t> p(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t r = (x % 3 == 0) ? 255 : 0;
            const uint32_t g = ((x / 2 + y / 2) % 2) ? 255 : 10;
            const uint32_t b = static_cast<uint32_t>((x * 7 + y * 13) % 256);
            p[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | (b << 16) | (g << 8) | r;
        }
    }
    return p;
}

double channel(uint32_t p, int c) { return static_cast<double>((p >> (8 * c)) & 0xFFu); }

// The reference along one axis: the repeated picture's two pixels around the device
// pixel's centre and the weight of the second.
void reference_taps(int size, int out, int x, int& a, int& b, double& w) {
    const double f = static_cast<double>(out) / size;
    const int k = static_cast<int>(std::ceil(f - 1e-9));
    const double at = (x + 0.5) * k / f - 0.5;
    const int i = static_cast<int>(std::floor(at));
    w = at - std::floor(at);
    a = std::min(size - 1, std::max(0, i) / k);
    b = std::min(size - 1, std::max(0, i + 1) / k);
    if (i < 0) w = 0;
}

}  // namespace

TEST(SharpScaler, MatchesSharpBilinearAndWholeFactorsCopy) {
    struct Case {
        int w, h, out_w, out_h;
    };
    const Case cases[] = {
        {8, 6, 16, 12},      // 2: a copy
        {8, 6, 24, 18},      // 3
        {8, 6, 10, 8},       // 1.25 (8 rounds 7.5 up)
        {40, 30, 58, 44},    // about 1.46
        {40, 30, 78, 59},    // about 1.95, a phone's
        {40, 30, 137, 103},  // about 3.43
        {40, 30, 30, 22},    // shrunk: plain bilinear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.out_w) + "x" + std::to_string(c.out_h));
        const auto screen = pattern(c.w, c.h);
        tw::SharpScaler scaler;
        scaler.configure(c.w, c.h, c.out_w, c.out_h);
        ASSERT_EQ(scaler.out_width(), c.out_w);
        std::vector<uint32_t> out(static_cast<std::size_t>(c.out_w * c.out_h), 0);
        const Rect area = scaler.scale(screen.data(), out.data(), Rect{0, 0, c.w, c.h});
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.top, 0);
        EXPECT_EQ(area.right, c.out_w);
        EXPECT_EQ(area.bottom, c.out_h);
        const bool whole = c.out_w % c.w == 0 && c.out_h % c.h == 0 && c.out_w / c.w == c.out_h / c.h;
        double worst = 0;
        for (int y = 0; y < c.out_h; ++y) {
            for (int x = 0; x < c.out_w; ++x) {
                const uint32_t got = out[static_cast<std::size_t>(y * c.out_w + x)];
                if (whole) {
                    const int k = c.out_w / c.w;
                    ASSERT_EQ(got, screen[static_cast<std::size_t>((y / k) * c.w + x / k)]) << x << "," << y;
                    continue;
                }
                int x0, x1, y0, y1;
                double wx, wy;
                reference_taps(c.w, c.out_w, x, x0, x1, wx);
                reference_taps(c.h, c.out_h, y, y0, y1, wy);
                EXPECT_EQ(got >> 24, 0xFFu);
                for (int ch = 0; ch < 3; ++ch) {
                    auto at = [&](int sx, int sy) { return channel(screen[static_cast<std::size_t>(sy * c.w + sx)], ch); };
                    const double e = (at(x0, y0) * (1 - wx) + at(x1, y0) * wx) * (1 - wy) +
                                     (at(x0, y1) * (1 - wx) + at(x1, y1) * wx) * wy;
                    worst = std::max(worst, std::abs(channel(got, ch) - e));
                }
            }
        }
        // The weights are in 256ths.
        EXPECT_LE(worst, 1.5);
    }
}

TEST(SharpScaler, AChangedRectangleRedrawsWhatAWholeRedrawWould) {
    const int w = 40, h = 30, out_w = 58, out_h = 44;
    auto screen = pattern(w, h);
    tw::SharpScaler scaler;
    scaler.configure(w, h, out_w, out_h);
    std::vector<uint32_t> partial(static_cast<std::size_t>(out_w * out_h), 0);
    scaler.scale(screen.data(), partial.data(), Rect{0, 0, w, h});
    const Rect changes[] = {{0, 0, 1, 1}, {10, 7, 13, 9}, {39, 29, 40, 30}, {5, 0, 6, 30}, {-3, -3, 2, 2}};
    for (const Rect& r : changes) {
        for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x)
                screen[static_cast<std::size_t>(y * w + x)] ^= 0x00FFFFFFu;
        const Rect area = scaler.scale(screen.data(), partial.data(), r);
        EXPECT_LT(area.left, area.right);
        std::vector<uint32_t> whole(static_cast<std::size_t>(out_w * out_h), 0);
        scaler.scale(screen.data(), whole.data(), Rect{0, 0, w, h});
        EXPECT_EQ(partial, whole) << r.left << "," << r.top;
    }
    EXPECT_EQ(scaler.scale(screen.data(), partial.data(), Rect{50, 50, 60, 60}).right, 0);
}
