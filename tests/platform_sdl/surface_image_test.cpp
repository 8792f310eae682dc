// The placement of the device screen in a window and its composition into an SDL
// surface of any size: the screen is centred at floor((W - w) / 2) (whole factors
// above 1 only where they fit), the core composes straight into the surface only
// when the whole screen fits, and nothing is ever written outside the surface's
// own pixels. Each surface lies in a larger block of memory whose margins hold a
// fill pattern that must come through unchanged (the sanitizer build also sees a
// write past the block).
#include <SDL.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/host/common/placement.h"
#include "platform/host/sdl/surface_image.h"

namespace tanrok::host::sdl {
namespace {

// ---- The placement alone ----------------------------------------------------------------

struct PlacementCase {
    Size window;
    Size screen;
    int factor;
    int x;
    int y;
    bool fits;
};

TEST(Placement, CentresAtTheFloorOfHalfTheDifference) {
    const PlacementCase cases[] = {
        {{800, 600}, {800, 600}, 1, 0, 0, true},
        {{799, 599}, {800, 600}, 1, -1, -1, false},  // half a pixel is a whole one up and left
        {{800, 599}, {800, 600}, 1, 0, -1, false},
        {{801, 599}, {800, 600}, 1, 0, -1, false},
        {{797, 603}, {800, 600}, 1, -2, 1, false},
        {{801, 601}, {800, 600}, 1, 0, 0, true},
        {{802, 602}, {800, 600}, 1, 1, 1, true},
        {{1599, 1199}, {800, 600}, 1, 399, 299, true},
        {{1600, 1200}, {800, 600}, 2, 0, 0, true},
        {{1601, 1203}, {800, 600}, 2, 0, 1, true},
        {{2500, 1200}, {800, 600}, 2, 450, 0, true},
        {{400, 300}, {800, 600}, 1, -200, -150, false},
        {{1, 1}, {800, 600}, 1, -400, -300, false},
        {{0, 0}, {800, 600}, 1, -400, -300, false},
        {{-5, -5}, {800, 600}, 1, -400, -300, false},  // sizes below 1 count as 0
        {{1024, 767}, {1024, 768}, 1, 0, -1, false},
        {{1027, 771}, {1024, 768}, 1, 1, 1, true},
    };
    for (const PlacementCase& c : cases) {
        const Placement p = place_screen(c.window, c.screen);
        const std::string name = std::to_string(c.window.width) + "x" + std::to_string(c.window.height);
        EXPECT_EQ(p.factor, c.factor) << name;
        EXPECT_EQ(p.x, c.x) << name;
        EXPECT_EQ(p.y, c.y) << name;
        EXPECT_EQ(p.fits(), c.fits) << name;
    }
}

TEST(Placement, VisiblePartAndMouseMappingAgreeAtTheEdges) {
    // 799 x 599: screen column 0 and row 0 lie outside; the rest is shown one to one.
    const Placement small = place_screen({799, 599}, {800, 600});
    Rect from;
    Rect to;
    ASSERT_TRUE(visible_part(small, Rect{0, 0, 800, 600}, from, to));
    EXPECT_EQ((std::vector<int>{from.left, from.top, from.right, from.bottom}), (std::vector<int>{1, 1, 800, 600}));
    EXPECT_EQ((std::vector<int>{to.left, to.top, to.right, to.bottom}), (std::vector<int>{0, 0, 799, 599}));
    EXPECT_FALSE(visible_part(small, Rect{0, 0, 1, 600}, from, to));  // the hidden column alone
    int sx = 0;
    int sy = 0;
    window_to_screen(small, 0, 0, sx, sy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    // At factor 2 with a spare pixel, the window's last column shows nothing and
    // maps past the screen; left of the image a point maps below 0.
    const Placement big = place_screen({1603, 1200}, {800, 600});
    ASSERT_EQ(big.factor, 2);
    ASSERT_EQ(big.x, 1);
    window_to_screen(big, 0, 0, sx, sy);
    EXPECT_EQ(sx, -1);
    window_to_screen(big, 1602, 1199, sx, sy);
    EXPECT_EQ(sx, 800);
    EXPECT_EQ(sy, 599);
    Rect bars[4];
    const int count = letterbox(big, bars);
    ASSERT_EQ(count, 2);
    EXPECT_EQ((std::vector<int>{bars[0].left, bars[0].right, bars[1].left, bars[1].right}),
              (std::vector<int>{0, 1, 1601, 1603}));
}

// ---- Composition into a surface -------------------------------------------------------------

constexpr uint8_t kMargin = 0xA5;   // the memory around the surface
constexpr uint8_t kUnwritten = 0x5A;  // the surface before the first present
constexpr int kGuard = 16;          // margin pixels on every side

// A distinct colour for every screen pixel near another, with the high bits
// changing from one pixel to the next, so that a shift shows in 16-bit formats too.
uint32_t pattern(int x, int y, int generation) {
    const uint32_t r = static_cast<uint32_t>(y * 41 + generation * 101) & 0xFF;
    const uint32_t g = static_cast<uint32_t>(x * 37) & 0xFF;
    const uint32_t b = static_cast<uint32_t>((x + y) * 53 + generation * 59) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

struct Memory {
    Memory(Size size, Uint32 format) : size(size) {
        const int bpp = SDL_BYTESPERPIXEL(format);
        pitch = ((size.width + 2 * kGuard) * bpp + 3) / 4 * 4;
        bytes.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(size.height + 2 * kGuard), kMargin);
        origin = static_cast<std::size_t>(kGuard) * static_cast<std::size_t>(pitch) +
                 static_cast<std::size_t>(kGuard * bpp);
        for (int y = 0; y < size.height; ++y)
            std::memset(bytes.data() + origin + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                        kUnwritten, static_cast<std::size_t>(size.width * bpp));
        surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data() + origin, size.width, size.height,
                                                     SDL_BITSPERPIXEL(format), pitch, format);
    }
    ~Memory() {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    bool inside(std::size_t offset) const {
        if (offset < origin) return false;
        const std::size_t rel = offset - origin;
        const std::size_t row = rel / static_cast<std::size_t>(pitch);
        const std::size_t column = rel % static_cast<std::size_t>(pitch);
        return row < static_cast<std::size_t>(size.height) &&
               column < static_cast<std::size_t>(size.width * surface->format->BytesPerPixel);
    }
    // The first margin byte that changed, or -1.
    long changed_margin() const {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (!inside(i) && bytes[i] != kMargin) return static_cast<long>(i);
        return -1;
    }
    Uint32 raw(int x, int y) const {
        Uint32 v = 0;
        const int bpp = surface->format->BytesPerPixel;
        std::memcpy(&v, bytes.data() + origin + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
                            static_cast<std::size_t>(x * bpp),
                    static_cast<std::size_t>(bpp));
        return v;
    }

    Size size;
    int pitch = 0;
    std::size_t origin = 0;
    std::vector<uint8_t> bytes;
    SDL_Surface* surface = nullptr;
};

// The core's host around a surface image, as the SDL host is around its window's.
class SurfaceHost : public Host {
public:
    SurfaceHost(Size screen, SurfaceImage& image) : screen_(screen), image_(image) {}
    Size screen_size() const override { return screen_; }
    uint32_t* screen_target(int& pitch) override { return image_.screen_target(pitch); }
    void present(const uint32_t* pixels, const Rect* changed, int count) override {
        SDL_Rect out[64];
        int n = 0;
        drawn = image_.draw(pixels, changed, count, out, 64, n);
        composed_in_place = pixels == image_.screen_target(pitch_);
    }
    bool wait_event(uint64_t, Event&) override { return false; }
    uint64_t now_ms() override { return 0; }
    void sleep_ms(uint32_t) override {}
    AudioSink* audio() override { return nullptr; }
    bool font_metrics(const FontRequest&, FontMetrics&) override { return false; }
    bool rasterize_text(const FontRequest&, std::u16string_view, TextMask&) override { return false; }
    void set_title(std::u16string_view) override {}
    void set_icon(const uint32_t*, int, int) override {}

    bool drawn = false;
    bool composed_in_place = false;

private:
    Size screen_;
    SurfaceImage& image_;
    int pitch_ = 0;
};

struct CompositionCase {
    Size window;
    Size screen;
    Uint32 format;
};

void PrintTo(const CompositionCase& c, std::ostream* os) {
    *os << c.window.width << "x" << c.window.height << " window, " << c.screen.width << "x" << c.screen.height
        << " screen, " << SDL_GetPixelFormatName(c.format);
}

std::string case_name(const ::testing::TestParamInfo<CompositionCase>& info) {
    const CompositionCase& c = info.param;
    std::string format = SDL_GetPixelFormatName(c.format);
    if (format.starts_with("SDL_PIXELFORMAT_")) format = format.substr(16);
    return std::to_string(c.window.width) + "x" + std::to_string(c.window.height) + "_screen" +
           std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + "_" + format;
}

class SurfaceComposition : public ::testing::TestWithParam<CompositionCase> {
protected:
    // Every surface pixel: the screen pixel the independent formula puts there, or
    // black; the first mismatch, described.
    std::string check_pixels(const Memory& memory, const std::vector<uint32_t>& screen) const {
        const CompositionCase& c = GetParam();
        const int f = std::max(1, std::min(c.window.width / c.screen.width, c.window.height / c.screen.height));
        const int ox = static_cast<int>(std::floor((c.window.width - c.screen.width * f) / 2.0));
        const int oy = static_cast<int>(std::floor((c.window.height - c.screen.height * f) / 2.0));
        const SDL_PixelFormat* format = memory.surface->format;
        const Uint32 black = SDL_MapRGB(format, 0, 0, 0);
        for (int y = 0; y < c.window.height; ++y) {
            for (int x = 0; x < c.window.width; ++x) {
                const int sx = x - ox >= 0 ? (x - ox) / f : -1;
                const int sy = y - oy >= 0 ? (y - oy) / f : -1;
                Uint32 want = black;
                if (sx >= 0 && sy >= 0 && sx < c.screen.width && sy < c.screen.height) {
                    const uint32_t rgb = screen[static_cast<std::size_t>(sy) * static_cast<std::size_t>(c.screen.width) +
                                                static_cast<std::size_t>(sx)];
                    want = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                      static_cast<Uint8>(rgb));
                }
                const Uint32 got = memory.raw(x, y);
                if (got != want)
                    return "window pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") holds " +
                           std::to_string(got) + ", not " + std::to_string(want) + " (screen pixel " +
                           std::to_string(sx) + ", " + std::to_string(sy) + ")";
            }
        }
        return "";
    }
};

TEST_P(SurfaceComposition, WritesOnlyTheSurfaceAndPlacesTheScreenExactly) {
    const CompositionCase& c = GetParam();
    Memory memory(c.window, c.format);
    ASSERT_NE(memory.surface, nullptr) << SDL_GetError();
    SurfaceImage image;
    image.attach(memory.surface, c.screen);
    const Placement& p = image.placement();
    EXPECT_EQ(p.x, static_cast<int>(std::floor((c.window.width - c.screen.width * p.factor) / 2.0)));
    EXPECT_EQ(p.y, static_cast<int>(std::floor((c.window.height - c.screen.height * p.factor) / 2.0)));
    int pitch = 0;
    const bool fits = c.window.width >= c.screen.width && c.window.height >= c.screen.height;
    EXPECT_TRUE(image.screen_target(pitch) == nullptr || fits) << "a place to compose into that the screen overruns";

    SurfaceHost host(c.screen, image);
    platform::attach_host(&host);
    // The windows go, and the host is detached, before the host and the memory do.
    struct Detach {
        ~Detach() { platform::reset_platform(); }
    } detach;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"surface test";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, u"surface test", u"", WS_VISIBLE | WS_POPUP, 0, 0, c.screen.width,
                                  c.screen.height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    platform::Surface* s = platform::window_surface(window);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->width, c.screen.width);
    ASSERT_EQ(s->height, c.screen.height);
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) s->row(y)[x] = pattern(x, y, 0);
    platform::window_surface_changed(window);
    platform::present_if_changed();
    EXPECT_TRUE(host.drawn);
    EXPECT_EQ(memory.changed_margin(), -1) << "the whole screen wrote outside the surface";
    EXPECT_EQ(check_pixels(memory, s->pixels), "");

    // A change in the screen's last 16 x 16 pixels, the corner a smaller window cuts.
    const int x0 = c.screen.width - 16;
    const int y0 = c.screen.height - 16;
    for (int y = y0; y < c.screen.height; ++y)
        for (int x = x0; x < c.screen.width; ++x) s->row(y)[x] = pattern(x, y, 1);
    platform::window_area_changed(window, RECT{x0, y0, c.screen.width, c.screen.height});
    platform::present_if_changed();
    EXPECT_EQ(memory.changed_margin(), -1) << "a changed corner wrote outside the surface";
    EXPECT_EQ(check_pixels(memory, s->pixels), "");
    const bool direct_format = c.format == SDL_PIXELFORMAT_RGB888;
    EXPECT_EQ(host.composed_in_place, fits && direct_format && p.factor == 1);
}

std::vector<CompositionCase> composition_cases() {
    std::vector<CompositionCase> cases;
    const Size svga{800, 600};
    const Size xga{1024, 768};
    for (int w = 797; w <= 803; ++w)
        for (int h = 597; h <= 603; ++h) cases.push_back({{w, h}, svga, SDL_PIXELFORMAT_RGB888});
    for (int w = 399; w <= 401; ++w)
        for (int h = 299; h <= 301; ++h) cases.push_back({{w, h}, svga, SDL_PIXELFORMAT_RGB888});
    for (const Size& s : {Size{1, 1}, Size{2, 2}, Size{100, 75}}) cases.push_back({s, svga, SDL_PIXELFORMAT_RGB888});
    for (int w = 1021; w <= 1027; ++w)
        for (int h = 765; h <= 771; ++h) cases.push_back({{w, h}, xga, SDL_PIXELFORMAT_RGB888});
    // The scaled path, and the formats the screen is converted into.
    for (const Size& s : {Size{1600, 1200}, Size{1601, 1201}, Size{1599, 1199}})
        cases.push_back({s, svga, SDL_PIXELFORMAT_RGB888});
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24})
        for (const Size& s : {Size{799, 599}, Size{801, 601}, Size{400, 300}, Size{1, 1}, Size{1601, 1201}})
            cases.push_back({s, svga, format});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SurfaceComposition, ::testing::ValuesIn(composition_cases()), case_name);

}  // namespace
}  // namespace tanrok::host::sdl
