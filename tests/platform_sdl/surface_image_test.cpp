// The composition of the device screen into an SDL surface of any size and format:
// at a fixed whole factor the screen is centred at floor((W - N w) / 2) and each
// pixel copied N x N times; fitted, the surface holds the common scaler's picture
// between black bars; the core composes straight into the surface only when the
// whole screen fits unscaled, and nothing is ever written outside the surface's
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
#include "platform/host/common/scaling.h"
#include "platform/host/sdl/surface_image.h"

namespace tanrok::host::sdl {
namespace {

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
    int fixed = 1;  // the whole factor; 0: fitted
};

void PrintTo(const CompositionCase& c, std::ostream* os) {
    *os << c.window.width << "x" << c.window.height << " window, " << c.screen.width << "x" << c.screen.height
        << " screen, " << SDL_GetPixelFormatName(c.format) << ", scale " << c.fixed;
}

std::string case_name(const ::testing::TestParamInfo<CompositionCase>& info) {
    const CompositionCase& c = info.param;
    std::string format = SDL_GetPixelFormatName(c.format);
    if (format.starts_with("SDL_PIXELFORMAT_")) format = format.substr(16);
    return std::to_string(c.window.width) + "x" + std::to_string(c.window.height) + "_screen" +
           std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + "_" + format +
           (c.fixed == 0 ? std::string("_fit") : "_x" + std::to_string(c.fixed));
}

class SurfaceComposition : public ::testing::TestWithParam<CompositionCase> {
protected:
    // Every surface pixel: at a fixed factor the screen pixel the independent
    // formula puts there; fitted, the scaler's own picture of the screen drawn into
    // plain memory; black elsewhere. The first mismatch, described.
    std::string check_pixels(const Memory& memory, const std::vector<uint32_t>& screen) const {
        const CompositionCase& c = GetParam();
        const int f = c.fixed;
        const int ox = static_cast<int>(std::floor((c.window.width - c.screen.width * f) / 2.0));
        const int oy = static_cast<int>(std::floor((c.window.height - c.screen.height * f) / 2.0));
        std::vector<uint32_t> fitted;
        Fit fit;
        if (f == 0) {
            fit = fit_screen(c.window, c.screen, 0);
            Scaler scaler;
            scaler.configure(fit);
            fitted.assign(static_cast<std::size_t>(c.window.width) * static_cast<std::size_t>(c.window.height), 0);
            scaler.draw(screen.data(), c.screen.width, fitted.data(), c.window.width,
                        Rect{0, 0, c.screen.width, c.screen.height});
        }
        const SDL_PixelFormat* format = memory.surface->format;
        const Uint32 black = SDL_MapRGB(format, 0, 0, 0);
        auto mapped = [&](uint32_t rgb) {
            return SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                              static_cast<Uint8>(rgb));
        };
        for (int y = 0; y < c.window.height; ++y) {
            for (int x = 0; x < c.window.width; ++x) {
                int sx = -1, sy = -1;
                Uint32 want = black;
                if (f == 0) {
                    if (x >= fit.picture.left && x < fit.picture.right && y >= fit.picture.top && y < fit.picture.bottom)
                        want = mapped(fitted[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.window.width) +
                                             static_cast<std::size_t>(x)]);
                } else {
                    sx = x - ox >= 0 ? (x - ox) / f : -1;
                    sy = y - oy >= 0 ? (y - oy) / f : -1;
                    if (sx >= 0 && sy >= 0 && sx < c.screen.width && sy < c.screen.height)
                        want = mapped(screen[static_cast<std::size_t>(sy) * static_cast<std::size_t>(c.screen.width) +
                                             static_cast<std::size_t>(sx)]);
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
    SurfaceImage image(c.fixed);
    image.attach(memory.surface, c.screen);
    const Fit& p = image.fit();
    if (c.fixed > 0) {
        EXPECT_EQ(p.picture.left, static_cast<int>(std::floor((c.window.width - c.screen.width * c.fixed) / 2.0)));
        EXPECT_EQ(p.picture.top, static_cast<int>(std::floor((c.window.height - c.screen.height * c.fixed) / 2.0)));
    }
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
    EXPECT_EQ(host.composed_in_place, fits && direct_format && p.whole == 1);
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
    // A fixed factor of 2, cropped by a smaller window too, and the formats the
    // screen is converted into.
    for (const Size& s : {Size{1600, 1200}, Size{1601, 1201}, Size{1599, 1199}, Size{799, 599}})
        cases.push_back({s, svga, SDL_PIXELFORMAT_RGB888, 2});
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24}) {
        for (const Size& s : {Size{799, 599}, Size{801, 601}, Size{400, 300}, Size{1, 1}})
            cases.push_back({s, svga, format});
        cases.push_back({{1601, 1201}, svga, format, 2});
    }
    // Fitted: scaled up and down, between whole factors and at them, in every format.
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB565,
                          SDL_PIXELFORMAT_RGB24})
        for (const Size& s : {Size{1366, 768}, Size{1000, 750}, Size{500, 400}, Size{800, 600}, Size{1601, 1201}})
            cases.push_back({s, svga, format, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SurfaceComposition, ::testing::ValuesIn(composition_cases()), case_name);

}  // namespace
}  // namespace tanrok::host::sdl
