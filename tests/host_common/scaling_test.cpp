// The screen scaled into a window: the picture's rectangle for each window size,
// presses mapping back to the screen pixel at every pixel edge, whole factors as
// exact copies, and the filtered pictures against references worked out here in
// floating point (sharp bilinear from the screen really repeated to the next whole
// factor up; the area average from each window pixel's box).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/common/scaling.h"

using tanrok::host::Fit;
using tanrok::host::Rect;
using tanrok::host::Scaler;
using tanrok::host::Size;

namespace {

constexpr Size kScreen{800, 600};
constexpr uint32_t kUnwritten = 0x5A5A5A5Au;

// Hard edges in every byte, the top one included: stripes, a checkerboard, ramps.
std::vector<uint32_t> pattern(int w, int h) {
    std::vector<uint32_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t r = (x % 3 == 0) ? 255 : 0;
            const uint32_t g = ((x / 2 + y / 2) % 2) ? 255 : 10;
            const uint32_t b = static_cast<uint32_t>((x * 7 + y * 13) % 256);
            const uint32_t a = (y % 5 < 2) ? 0 : 200;
            p[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                (a << 24) | (b << 16) | (g << 8) | r;
        }
    }
    return p;
}

double channel(uint32_t p, int c) { return static_cast<double>((p >> (8 * c)) & 0xFFu); }

std::string name(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

struct Frame {
    Fit fit;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.window.width) +
                      static_cast<std::size_t>(x)];
    }
};

// The whole screen drawn into a window of unwritten pixels.
Frame draw_whole(const std::vector<uint32_t>& screen, const Fit& fit) {
    const Size window = fit.window;
    Frame f;
    f.fit = fit;
    f.pixels.assign(static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height), kUnwritten);
    Scaler scaler;
    scaler.configure(f.fit);
    scaler.draw(screen.data(), kScreen.width, f.pixels.data(), window.width, Rect{0, 0, kScreen.width, kScreen.height});
    return f;
}

Frame draw_whole(const std::vector<uint32_t>& screen, Size window, int fixed) {
    return draw_whole(screen, tanrok::host::fit_screen(window, kScreen, fixed));
}

bool inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Outside the picture nothing is written.
void expect_bars_untouched(const Frame& f) {
    for (int y = 0; y < f.fit.window.height; ++y)
        for (int x = 0; x < f.fit.window.width; ++x)
            if (!inside(f.fit.picture, x, y)) {
                ASSERT_EQ(f.at(x, y), kUnwritten) << x << "," << y;
            }
}

}  // namespace

TEST(Scaling, ThePicturesRectangleForEachWindow) {
    struct Case {
        Size window;
        int fixed;
        Rect picture;
        int whole;
        Size screen = kScreen;
    };
    const Case cases[] = {
        {{800, 600}, 0, {0, 0, 800, 600}, 1},
        {{1280, 960}, 0, {0, 0, 1280, 960}, 0},
        {{1366, 768}, 0, {171, 0, 1195, 768}, 0},
        {{1920, 1080}, 0, {240, 0, 1680, 1080}, 0},
        {{2560, 1440}, 0, {320, 0, 2240, 1440}, 0},
        {{3840, 2160}, 0, {480, 0, 3360, 2160}, 0},
        {{500, 400}, 0, {0, 12, 500, 387}, 0},
        {{1600, 1200}, 0, {0, 0, 1600, 1200}, 2},
        // At most a pixel past a whole factor: that factor, exact, with thin bars.
        {{1601, 1201}, 0, {0, 0, 1600, 1200}, 2},
        {{1601, 1300}, 0, {0, 50, 1600, 1250}, 2},
        {{801, 601}, 0, {0, 0, 800, 600}, 1},
        {{1602, 1202}, 0, {0, 0, 1602, 1202}, 0},  // two pixels past: fitted
        {{2401, 1900}, 0, {0, 50, 2400, 1850}, 3},
        {{2400, 1900}, 0, {0, 50, 2400, 1850}, 3},
        {{799, 599}, 0, {0, 0, 799, 599}, 0},      // 599 rows: 798.67 columns round up
        {{801, 700}, 0, {0, 50, 800, 650}, 1},
        {{803, 700}, 0, {0, 49, 803, 651}, 0},
        {{1, 1}, 0, {0, 0, 1, 1}, 0},
        {{1920, 1080}, 2, {160, -60, 1760, 1140}, 2},  // a fixed factor is cropped
        {{800, 600}, 3, {-800, -600, 1600, 1200}, 3},
        {{3840, 2160}, 1, {1520, 780, 2320, 1380}, 1},
        {{0, 0}, 0, {0, 0, 0, 0}, 0},
        {{-5, 600}, 2, {0, 0, 0, 0}, 0},
        {{1920, 1080}, 1311, {0, 0, 0, 0}, 0},  // 800 × 1311 is past 2^20 pixels a side
        {{1920, 1080}, 1310, {-523040, -392460, 524960, 393540}, 1310},
        // Other screens: a wider one is fitted by its width, a taller one by its height.
        {{1366, 768}, 0, {0, 170, 1366, 597}, 0, {640, 200}},
        {{1920, 1080}, 0, {780, 0, 1140, 1080}, 0, {200, 600}},
        {{1920, 1080}, 0, {240, 0, 1680, 1080}, 0, {1024, 768}},
        {{2048, 1536}, 0, {0, 0, 2048, 1536}, 2, {1024, 768}},
        {{1024, 767}, 0, {0, 0, 1023, 767}, 0, {1024, 768}},
        {{100, 100}, 0, {0, 0, 0, 0}, 0, {0, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.window) + " fixed " + std::to_string(c.fixed));
        const Fit fit = tanrok::host::fit_screen(c.window, c.screen, c.fixed);
        EXPECT_EQ(fit.picture.left, c.picture.left);
        EXPECT_EQ(fit.picture.top, c.picture.top);
        EXPECT_EQ(fit.picture.right, c.picture.right);
        EXPECT_EQ(fit.picture.bottom, c.picture.bottom);
        EXPECT_EQ(fit.whole, c.whole);
    }
}

TEST(Scaling, TheBarsAndThePictureCoverTheWindowOnce) {
    const Size windows[] = {{800, 600}, {1366, 768}, {500, 400}, {1280, 960}, {799, 1000}};
    for (const Size window : windows) {
        SCOPED_TRACE(name(window));
        const Fit fit = tanrok::host::fit_screen(window, kScreen, 0);
        Rect bars[4];
        const int count = tanrok::host::bars(fit, bars);
        std::vector<int> covered(static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height), 0);
        auto cover = [&](const Rect& r) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    ++covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(window.width) +
                              static_cast<std::size_t>(x)];
        };
        cover(fit.picture);
        for (int i = 0; i < count; ++i) cover(bars[i]);
        EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
    }
}

// Every screen pixel's span of window pixels follows the previous one without a gap,
// the spans fill the picture, and a press anywhere in a span lands on its pixel: so
// every edge of every cell maps exactly, at every factor.
TEST(Scaling, PressesMapBackToTheScreenPixelAtEveryEdge) {
    struct Case {
        Size window;
        int fixed;
    };
    const Case cases[] = {
        {{800, 600}, 0},   {{1280, 960}, 0},  {{1366, 768}, 0}, {{1920, 1080}, 0}, {{2560, 1440}, 0},
        {{3840, 2160}, 0}, {{500, 400}, 0},   {{1600, 1200}, 0}, {{799, 599}, 0},  {{1920, 1080}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.window) + " fixed " + std::to_string(c.fixed));
        const Fit fit = tanrok::host::fit_screen(c.window, kScreen, c.fixed);
        for (const bool horizontal : {true, false}) {
            const int size = horizontal ? kScreen.width : kScreen.height;
            const int out = horizontal ? fit.picture_width() : fit.picture_height();
            const int origin = horizontal ? fit.picture.left : fit.picture.top;
            const double factor = static_cast<double>(out) / size;
            int expected_first = origin;
            for (int i = 0; i < size; ++i) {
                int first = 0, end = 0;
                tanrok::host::screen_span(fit, horizontal, i, first, end);
                ASSERT_EQ(first, expected_first) << "pixel " << i;
                ASSERT_LE(first, end) << "pixel " << i;
                if (factor >= 1) {
                    ASSERT_LT(first, end) << "pixel " << i;
                }
                for (int p = first; p < end; ++p) {
                    int sx = 0, sy = 0;
                    tanrok::host::window_to_screen(fit, horizontal ? p : fit.picture.left,
                                                   horizontal ? fit.picture.top : p, sx, sy);
                    ASSERT_EQ(horizontal ? sx : sy, i) << "window pixel " << p;
                    // The pixel's centre lies in the screen pixel's scaled span.
                    const double centre = (p - origin + 0.5) / factor;
                    ASSERT_GE(centre, i) << "window pixel " << p;
                    ASSERT_LT(centre, i + 1) << "window pixel " << p;
                }
                expected_first = end;
            }
            EXPECT_EQ(expected_first, origin + out);
        }
        // Beside the picture a press lands outside the screen.
        int sx = 0, sy = 0;
        tanrok::host::window_to_screen(fit, fit.picture.left - 1, fit.picture.bottom, sx, sy);
        EXPECT_EQ(sx, -1);
        EXPECT_EQ(sy, kScreen.height);
    }
}

TEST(Scaling, WholeFactorsAreExactCopies) {
    const auto screen = pattern(kScreen.width, kScreen.height);
    struct Case {
        Size window;
        int fixed;
    };
    const Case cases[] = {{{800, 600}, 0}, {{1600, 1200}, 0}, {{2400, 1900}, 0}, {{1920, 1080}, 2}, {{500, 400}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.window) + " fixed " + std::to_string(c.fixed));
        const Frame f = draw_whole(screen, c.window, c.fixed);
        const int k = f.fit.whole;
        ASSERT_GE(k, 1);
        for (int y = std::max(0, f.fit.picture.top); y < std::min(c.window.height, f.fit.picture.bottom); ++y) {
            for (int x = std::max(0, f.fit.picture.left); x < std::min(c.window.width, f.fit.picture.right); ++x) {
                const int sx = (x - f.fit.picture.left) / k, sy = (y - f.fit.picture.top) / k;
                ASSERT_EQ(f.at(x, y), screen[static_cast<std::size_t>(sy * kScreen.width + sx)]) << x << "," << y;
            }
        }
        expect_bars_untouched(f);
    }
}

// Sharp bilinear: the screen repeated k times along each axis (k the next whole
// factor up), sampled bilinearly at each window pixel's centre.
TEST(Scaling, BetweenWholeFactorsTheFrameIsSharpBilinear) {
    const auto screen = pattern(kScreen.width, kScreen.height);
    std::vector<Fit> fits;
    for (const Size window : {Size{1280, 960}, Size{1366, 768}, Size{1920, 1080}, Size{2560, 1440},
                              Size{3840, 2160}, Size{1000, 750}})
        fits.push_back(tanrok::host::fit_screen(window, kScreen, 0));
    // A picture laid out by its host, each axis at its own factor (1.25 and 1.5).
    Fit stretched;
    stretched.window = Size{1100, 950};
    stretched.screen = kScreen;
    stretched.picture = Rect{50, 25, 1050, 925};
    fits.push_back(stretched);
    for (const Fit& fit : fits) {
        SCOPED_TRACE(name(fit.window));
        const Frame f = draw_whole(screen, fit);
        const int dw = f.fit.picture_width(), dh = f.fit.picture_height();
        ASSERT_GT(dw, kScreen.width);
        const int kx = (dw + kScreen.width - 1) / kScreen.width, ky = (dh + kScreen.height - 1) / kScreen.height;
        const int rw = kScreen.width * kx, rh = kScreen.height * ky;
        std::vector<uint32_t> repeated(static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh));
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x)
                repeated[static_cast<std::size_t>(y) * rw + x] = screen[static_cast<std::size_t>(y / ky) * kScreen.width + x / kx];
        double worst = 0;
        for (int v = 0; v < dh; ++v) {
            const double cy = (v + 0.5) * rh / dh - 0.5;
            const int y0 = std::clamp(static_cast<int>(std::floor(cy)), 0, rh - 1);
            const int y1 = std::clamp(static_cast<int>(std::floor(cy)) + 1, 0, rh - 1);
            const double wy = std::clamp(cy - std::floor(cy), 0.0, 1.0) * (cy < 0 ? 0 : 1);
            for (int u = 0; u < dw; ++u) {
                const double cx = (u + 0.5) * rw / dw - 0.5;
                const int x0 = std::clamp(static_cast<int>(std::floor(cx)), 0, rw - 1);
                const int x1 = std::clamp(static_cast<int>(std::floor(cx)) + 1, 0, rw - 1);
                const double wx = std::clamp(cx - std::floor(cx), 0.0, 1.0) * (cx < 0 ? 0 : 1);
                const uint32_t got = f.at(f.fit.picture.left + u, f.fit.picture.top + v);
                for (int ch = 0; ch < 4; ++ch) {
                    auto at = [&](int x, int y) { return channel(repeated[static_cast<std::size_t>(y) * rw + x], ch); };
                    const double e = (at(x0, y0) * (1 - wx) + at(x1, y0) * wx) * (1 - wy) +
                                     (at(x0, y1) * (1 - wx) + at(x1, y1) * wx) * wy;
                    worst = std::max(worst, std::abs(channel(got, ch) - e));
                }
            }
        }
        EXPECT_LE(worst, 1.0);
        expect_bars_untouched(f);
    }
}

// Below 1: each window pixel is the mean of the screen under its box.
TEST(Scaling, BelowOneTheFrameIsTheAreaAverage) {
    const auto screen = pattern(kScreen.width, kScreen.height);
    const Size windows[] = {{500, 400}, {799, 599}, {400, 300}, {123, 456}};
    for (const Size window : windows) {
        SCOPED_TRACE(name(window));
        const Frame f = draw_whole(screen, window, 0);
        const int dw = f.fit.picture_width(), dh = f.fit.picture_height();
        ASSERT_LT(dw, kScreen.width);
        const double sx = static_cast<double>(kScreen.width) / dw, sy = static_cast<double>(kScreen.height) / dh;
        // Each window pixel's overlap with each screen column (or row) it covers.
        auto coverage = [](int u, double s, int size, std::vector<std::pair<int, double>>& out) {
            out.clear();
            const double from = u * s, to = (u + 1) * s;
            for (int j = static_cast<int>(std::floor(from)); j < std::min(size, static_cast<int>(std::ceil(to))); ++j) {
                const double o = std::min<double>(j + 1, to) - std::max<double>(j, from);
                if (o > 0) out.emplace_back(j, o / s);
            }
        };
        std::vector<std::pair<int, double>> cx, cy;
        double worst = 0;
        for (int v = 0; v < dh; ++v) {
            coverage(v, sy, kScreen.height, cy);
            for (int u = 0; u < dw; ++u) {
                coverage(u, sx, kScreen.width, cx);
                const uint32_t got = f.at(f.fit.picture.left + u, f.fit.picture.top + v);
                for (int ch = 0; ch < 4; ++ch) {
                    double e = 0;
                    for (const auto& [y, wy] : cy)
                        for (const auto& [x, wx] : cx)
                            e += wx * wy * channel(screen[static_cast<std::size_t>(y) * kScreen.width + x], ch);
                    worst = std::max(worst, std::abs(channel(got, ch) - e));
                }
            }
        }
        EXPECT_LE(worst, 1.0);
        expect_bars_untouched(f);
    }
}

// A changed rectangle redraws exactly what a whole redraw would change, and no
// more than the changed pixels' own spans grown by one window pixel.
TEST(Scaling, AChangedRectangleRedrawsWhatAWholeRedrawWould) {
    struct Case {
        Size window;
        int fixed;
    };
    const Case cases[] = {{{1920, 1080}, 0}, {{1366, 768}, 0}, {{500, 400}, 0}, {{1600, 1200}, 0}, {{1000, 500}, 2}};
    const Rect changes[] = {{0, 0, 1, 1},     {10, 7, 13, 9}, {799, 599, 800, 600}, {5, 0, 6, 600},
                            {-3, -3, 2, 2},   {400, 300, 401, 301}, {0, 0, 800, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.window) + " fixed " + std::to_string(c.fixed));
        auto screen = pattern(kScreen.width, kScreen.height);
        const Fit fit = tanrok::host::fit_screen(c.window, kScreen, c.fixed);
        Scaler scaler;
        scaler.configure(fit);
        const std::size_t n = static_cast<std::size_t>(c.window.width) * static_cast<std::size_t>(c.window.height);
        std::vector<uint32_t> partial(n, kUnwritten);
        scaler.draw(screen.data(), kScreen.width, partial.data(), c.window.width, Rect{0, 0, 800, 600});
        for (const Rect& r : changes) {
            SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top));
            for (int y = std::max(0, r.top); y < std::min(kScreen.height, r.bottom); ++y)
                for (int x = std::max(0, r.left); x < std::min(kScreen.width, r.right); ++x)
                    screen[static_cast<std::size_t>(y) * kScreen.width + x] ^= 0xFFFFFFFFu;
            const Rect area = scaler.draw(screen.data(), kScreen.width, partial.data(), c.window.width, r);
            std::vector<uint32_t> whole(n, kUnwritten);
            scaler.draw(screen.data(), kScreen.width, whole.data(), c.window.width, Rect{0, 0, 800, 600});
            ASSERT_EQ(partial, whole);
            // The spans of the changed pixels, clipped to the window, lie inside the
            // redrawn area, which reaches at most one window pixel beyond them.
            int x0, x1, y0, y1, ignored;
            tanrok::host::screen_span(fit, true, std::max(r.left, 0), x0, ignored);
            tanrok::host::screen_span(fit, true, std::min(r.right, 800) - 1, ignored, x1);
            tanrok::host::screen_span(fit, false, std::max(r.top, 0), y0, ignored);
            tanrok::host::screen_span(fit, false, std::min(r.bottom, 600) - 1, ignored, y1);
            // (Below 1 a pixel may lie between two window pixels' centres.)
            if (x0 >= x1 || y0 >= y1) continue;
            x0 = std::max(x0, 0), y0 = std::max(y0, 0);
            x1 = std::min(x1, c.window.width), y1 = std::min(y1, c.window.height);
            if (x0 >= x1 || y0 >= y1) {
                EXPECT_GE(area.left, area.right);
                continue;
            }
            const int grow = fit.whole > 0 ? 0 : 1;
            EXPECT_LE(area.left, x0);
            EXPECT_GE(area.left, x0 - grow);
            EXPECT_GE(area.right, x1);
            EXPECT_LE(area.right, x1 + grow);
            EXPECT_LE(area.top, y0);
            EXPECT_GE(area.top, y0 - grow);
            EXPECT_GE(area.bottom, y1);
            EXPECT_LE(area.bottom, y1 + grow);
        }
    }
    // A change beside the screen redraws nothing.
    Scaler scaler;
    scaler.configure(tanrok::host::fit_screen({1920, 1080}, kScreen, 0));
    const Rect none = scaler.reach(Rect{900, 700, 950, 750});
    EXPECT_GE(none.left, none.right);
}

// A window drawn at twice its logical size (a desktop scaled by two): the picture
// is fitted to the drawable's pixels; a logical point maps to the drawable pixel
// that starts at its centre, and that to the screen pixel under the drawable
// pixel's centre, beside the picture too.
TEST(Scaling, APressOnADrawableTwiceTheLogicalSizeLandsUnderItsCentre) {
    const Size logical{960, 540}, drawable{1920, 1080};
    const Fit fit = tanrok::host::fit_screen(drawable, kScreen, 0);
    ASSERT_EQ(fit.picture.left, 240);
    ASSERT_EQ(fit.picture_width(), 1440);
    for (const bool horizontal : {true, false}) {
        const int points = horizontal ? logical.width : logical.height;
        const int pixels = horizontal ? drawable.width : drawable.height;
        const int size = horizontal ? kScreen.width : kScreen.height;
        const int origin = horizontal ? fit.picture.left : fit.picture.top;
        const int out = horizontal ? fit.picture_width() : fit.picture_height();
        for (int p = 0; p < points; ++p) {
            const int d = tanrok::host::logical_to_drawable(p, points, pixels);
            ASSERT_EQ(d, 2 * p + 1) << p;
            int sx = 0, sy = 0;
            tanrok::host::window_to_screen(fit, horizontal ? d : 0, horizontal ? 0 : d, sx, sy);
            // The point's centre, p + 1/2 points, is 2p + 1 drawable pixels in; the
            // centre of the drawable pixel there, half a pixel more.
            const double at = ((2.0 * p + 1.5) - origin) * size / out;
            ASSERT_EQ(horizontal ? sx : sy, static_cast<int>(std::floor(at))) << p;
        }
    }
    // Equal sizes leave a point as it is; so does an unknown size.
    EXPECT_EQ(tanrok::host::logical_to_drawable(17, 800, 800), 17);
    EXPECT_EQ(tanrok::host::logical_to_drawable(17, 0, 800), 17);
    // A fractional scale: 1.5 drawable pixels a point.
    EXPECT_EQ(tanrok::host::logical_to_drawable(0, 100, 150), 0);
    EXPECT_EQ(tanrok::host::logical_to_drawable(1, 100, 150), 2);
    EXPECT_EQ(tanrok::host::logical_to_drawable(99, 100, 150), 149);
}
