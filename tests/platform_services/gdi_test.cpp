// Device contexts, bitmaps and block transfers: every raster operation against a
// per-pixel model over every clipping case, the selection rules, stock objects, and
// a steady-state drawing sequence that allocates nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "platform/core/testing.h"
#include "tests/platform_services/alloc_counter.h"

namespace tp = tanrok::platform;

namespace {

// A memory context with a bitmap of w × h selected, filled by f(x, y).
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    // Pixels are written straight into the bitmap's surface, not through a drawing call, so the
    // starting content does not depend on the operations under test. A plain function pointer also
    // accepts the lambdas used below, as they capture nothing.
    Canvas(int w, int h, uint32_t (*f)(int, int)) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        previous = SelectObject(dc, bitmap);
        tp::Surface* s = tp::bitmap_surface(bitmap);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                s->row(y)[x] = f(x, y);
            }
        }
    }
    // The old bitmap goes back first because DeleteObject refuses one that is still selected.
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    tp::Surface& pixels() const { return *tp::bitmap_surface(bitmap); }
};

// Setting the low bit of each colour byte keeps source pixels from being black, so a copied pixel
// differs from a blank one: (0, 0) gives 0x010101 and (1, 0) gives 0x1F3D5B.
uint32_t source_pattern(int x, int y) { return static_cast<uint32_t>((x * 0x1F3D5B + y * 0x2C4E6A) & 0xFFFFFF) | 0x010101; }
uint32_t dest_pattern(int x, int y) { return static_cast<uint32_t>((x * 0x3A2B1C ^ y * 0x0F1E2D) & 0xFFFFFF); }

struct BlitCase {
    const char* what;
    int x, y, cx, cy, x1, y1;
};

// Chosen for a 12 x 10 destination and a 9 x 8 source. In the negative source case, source column
// 0 lands on destination column 2 + 4 = 6, so two of the six columns are drawn. In the far left
// case the right edge is INT_MIN + 1 + INT_MAX = 0, so nothing is touched. In the case after it, 1
// + INT_MAX no longer fits an int.
const BlitCase kBlitCases[] = {
    {"inside both", 3, 2, 5, 4, 1, 1},
    {"negative destination position", -3, -2, 6, 5, 0, 0},
    {"negative source position", 2, 1, 6, 5, -4, -3},
    {"past the destination's right and bottom", 9, 7, 10, 10, 0, 0},
    {"past the source's right and bottom", 0, 0, 12, 10, 4, 3},
    {"past every edge at once", -2, -1, 40, 40, -3, -2},
    {"entirely left of the destination", -20, 0, 10, 5, 0, 0},
    {"entirely below the source", 0, 0, 5, 5, 0, 30},
    {"zero width", 1, 1, 0, 5, 0, 0},
    {"negative height", 1, 1, 5, -5, 0, 0},
    {"huge size from far left", INT_MIN + 1, 2, INT_MAX, 3, 0, 0},
    {"huge size and huge source offset", 1, 1, INT_MAX, INT_MAX, INT_MAX - 2, INT_MAX - 2},
    {"extreme negative source", 0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
};

// The documented meaning, pixel by pixel: a destination pixel inside the rectangle
// whose source pixel exists takes the operation; every other pixel keeps its value.
std::vector<uint32_t> model(const tp::Surface& dst, const tp::Surface& src, const BlitCase& c, DWORD rop) {
    std::vector<uint32_t> out = dst.pixels;
    for (int v = 0; v < dst.height; ++v) {
        for (int u = 0; u < dst.width; ++u) {
            // 64-bit arithmetic keeps the extreme cases exact: with x = INT_MIN + 1, column 11 is
            // 11 + 2147483647 from the left edge, too much for a 32-bit int.
            const int64_t i = int64_t{u} - c.x;
            const int64_t j = int64_t{v} - c.y;
            // A zero or negative size makes this true for each pixel, so the model leaves the
            // destination as it was.
            if (i < 0 || j < 0 || i >= c.cx || j >= c.cy) continue;
            const int64_t sx = c.x1 + i;
            const int64_t sy = c.y1 + j;
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
            const uint32_t s = src.pixels[static_cast<std::size_t>(sy * src.width + sx)];
            uint32_t& d = out[static_cast<std::size_t>(v) * dst.width + u];
            // Whatever is neither SRCCOPY nor SRCAND counts as SRCPAINT, so a further operation in
            // the tests needs its own branch here.
            d = rop == SRCCOPY ? s : rop == SRCAND ? (d & s) : (d | s);
        }
    }
    return out;
}

TEST(BitBlt, EveryOperationMatchesThePixelModelInEveryClippingCase) {
    for (DWORD rop : {DWORD{SRCCOPY}, DWORD{SRCAND}, DWORD{SRCPAINT}}) {
        for (const BlitCase& c : kBlitCases) {
            SCOPED_TRACE(testing::Message() << c.what << ", rop " << std::hex << rop);
            Canvas src(9, 8, source_pattern);
            Canvas dst(12, 10, dest_pattern);
            // Must be computed before the blit, because the model reads the destination's old
            // pixels.
            const std::vector<uint32_t> expected = model(dst.pixels(), src.pixels(), c, rop);
            // Cases clipped away completely, and those with a zero or negative size, must report
            // success as well.
            EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.cx, c.cy, src.dc, c.x1, c.y1, rop));
            EXPECT_EQ(dst.pixels().pixels, expected);
        }
    }
}

TEST(BitBlt, MaskedTileKeepsTheBackgroundAroundItsShape) {
    // The AND mask is black inside the shape and white outside; the image is black
    // outside the shape. AND then OR lays the image into the background.
    auto mask = [](int x, int y) -> uint32_t { return (x >= 2 && x < 6 && y >= 1 && y < 5) ? 0 : 0xFFFFFF; };
    auto image = [](int x, int y) -> uint32_t {
        return (x >= 2 && x < 6 && y >= 1 && y < 5) ? static_cast<uint32_t>(0x400000 + x * 16 + y) : 0;
    };
    Canvas m(8, 6, mask);
    Canvas i(8, 6, image);
    Canvas back(8, 6, dest_pattern);
    // AND with white keeps the background and AND with black clears the shape; OR then adds the
    // image there and zero elsewhere. In the other order the mask would wipe out the image.
    ASSERT_TRUE(BitBlt(back.dc, 0, 0, 8, 6, m.dc, 0, 0, SRCAND));
    ASSERT_TRUE(BitBlt(back.dc, 0, 0, 8, 6, i.dc, 0, 0, SRCPAINT));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
            EXPECT_EQ(back.pixels().row(y)[x], inside ? image(x, y) : dest_pattern(x, y)) << x << "," << y;
        }
    }
}

TEST(BitBlt, OverlappingTransferWithinOneBitmapReadsTheSourceBeforeOverwritingIt) {
    struct Shift {
        int dx, dy;
    };
    for (DWORD rop : {DWORD{SRCCOPY}, DWORD{SRCAND}, DWORD{SRCPAINT}}) {
        // Shifts in both directions on each axis, since the scan order that is right for one
        // spoils the other. Moving right by 2 from left to right would write column 4 before it is
        // read as the source for column 6.
        for (Shift s : {Shift{2, 0}, Shift{-2, 0}, Shift{0, 3}, Shift{0, -3}, Shift{1, 1}, Shift{-1, -2}}) {
            SCOPED_TRACE(testing::Message() << "shift " << s.dx << "," << s.dy << " rop " << std::hex << rop);
            Canvas c(10, 9, source_pattern);
            Canvas snapshot(10, 9, source_pattern);
            // The 6 x 5 block starts at (2, 2) in a 10 x 9 bitmap. Sideways shifts of 2 just reach
            // an edge, while vertical shifts of 3 push one row outside, so those combine overlap
            // with clipping.
            const BlitCase bc{"", 2 + s.dx, 2 + s.dy, 6, 5, 2, 2};
            const std::vector<uint32_t> expected = model(c.pixels(), snapshot.pixels(), bc, rop);
            ASSERT_TRUE(BitBlt(c.dc, bc.x, bc.y, bc.cx, bc.cy, c.dc, bc.x1, bc.y1, rop));
            EXPECT_EQ(c.pixels().pixels, expected);
        }
    }
}

TEST(BitBlt, RefusesUnknownOperationsAndHandles) {
    Canvas src(4, 4, source_pattern);
    Canvas dst(4, 4, dest_pattern);
    const std::vector<uint32_t> before = dst.pixels().pixels;
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 0x00660046));  // SRCINVERT: not offered
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
    // A live bitmap handle passed as a context: the kind of a handle is checked, not just whether
    // it exists.
    EXPECT_FALSE(BitBlt(reinterpret_cast<HDC>(src.bitmap), 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.pixels().pixels, before);
}

TEST(SelectObject, ReturnsTheDisplacedObjectAndANewContextHoldsAOneByOneBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBITMAP a = CreateCompatibleBitmap(dc, 5, 4);
    HBITMAP b = CreateCompatibleBitmap(dc, 3, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    HGDIOBJ stock = SelectObject(dc, a);
    ASSERT_NE(stock, nullptr);
    const tp::Surface* stock_pixels = tp::bitmap_surface(static_cast<HBITMAP>(stock));
    ASSERT_NE(stock_pixels, nullptr);
    EXPECT_EQ(stock_pixels->width, 1);
    EXPECT_EQ(stock_pixels->height, 1);
    EXPECT_EQ(tp::dc_surface(dc), tp::bitmap_surface(a));

    // Each selection hands back what the previous one put in: a, then b, which leaves the stock
    // bitmap selected and both others free.
    EXPECT_EQ(SelectObject(dc, b), a);
    EXPECT_EQ(SelectObject(dc, stock), b);

    // A bitmap lives in one memory context at a time.
    HDC other = CreateCompatibleDC(dc);
    EXPECT_NE(SelectObject(dc, a), nullptr);
    EXPECT_EQ(SelectObject(other, a), nullptr);
    // and cannot be deleted while it is selected.
    EXPECT_FALSE(DeleteObject(a));
    EXPECT_NE(tp::bitmap_surface(a), nullptr);

    // Brushes are displaced the same way; a new context starts with the white one.
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    EXPECT_EQ(SelectObject(dc, black), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(GRAY_BRUSH)), black);

    // Putting the stock bitmap back releases a, so the same DeleteObject call that failed above
    // now succeeds.
    EXPECT_EQ(SelectObject(dc, stock), a);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(SelectObject, StaleAndForeignHandlesAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    ASSERT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_EQ(tp::bitmap_surface(bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(uintptr_t{0x1234})), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // The stock brush is a valid object, so this failure comes from the deleted context alone.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), nullptr);
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 4, 4), nullptr);
}

TEST(CreateCompatibleBitmap, SizesAreCheckedAndPixelsStartBlack) {
    struct Case {
        int cx, cy;
        bool made;
        int width, height;
    };
    // A zero side gives a 1 x 1 bitmap, a negative one is refused. 100000 x 2 is just 200000
    // pixels, fewer than the 800 x 600 bitmap made further down, so its refusal comes from the
    // side and not the area.
    const Case cases[] = {
        {7, 3, true, 7, 3},     {0, 5, true, 1, 1},      {5, 0, true, 1, 1},
        {-1, 5, false, 0, 0},   {5, -1, false, 0, 0},    {100000, 2, false, 0, 0},
        {20000, 20000, false, 0, 0}, {INT_MAX, INT_MAX, false, 0, 0},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy);
        HBITMAP b = CreateCompatibleBitmap(dc, c.cx, c.cy);
        EXPECT_EQ(b != nullptr, c.made);
        if (b != nullptr) {
            const tp::Surface* s = tp::bitmap_surface(b);
            EXPECT_EQ(s->width, c.width);
            EXPECT_EQ(s->height, c.height);
            EXPECT_EQ(s->pixels, std::vector<uint32_t>(static_cast<std::size_t>(c.width * c.height), 0u));
            // Dirty it, so a reused slot that kept the old pixels would show.
            tp::bitmap_surface(b)->pixels.assign(s->pixels.size(), 0xABCDEF);
            EXPECT_TRUE(DeleteObject(b));
        }
    }
    DeleteDC(dc);
}

TEST(FillRect, StockBrushesFillTheClippedRectangle) {
    struct Case {
        int brush;
        uint32_t colour;  // the documented stock colours
    };
    const Case brushes[] = {{WHITE_BRUSH, 0xFFFFFF}, {LTGRAY_BRUSH, 0xC0C0C0}, {GRAY_BRUSH, 0x808080},
                            {DKGRAY_BRUSH, 0x404040}, {BLACK_BRUSH, 0x000000}};
    // Right and bottom are exclusive: the first rectangle covers columns 1 to 3 and rows 1 to 2.
    // The second is clipped to 2 x 2 pixels and the third to 3 x 3. The last has its edges
    // reversed, so it fills nothing yet must still return nonzero.
    const RECT rects[] = {{1, 1, 4, 3}, {-5, -5, 2, 2}, {3, 2, 50, 50}, {4, 4, 2, 2}};
    for (const Case& b : brushes) {
        for (const RECT& r : rects) {
            Canvas c(6, 5, dest_pattern);
            ASSERT_NE(FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(b.brush))), 0);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 6; ++x) {
                    const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    EXPECT_EQ(c.pixels().row(y)[x], inside ? b.colour : dest_pattern(x, y));
                }
            }
        }
    }
    Canvas c(6, 5, dest_pattern);
    const RECT all{0, 0, 6, 5};
    // The null brush is a real object that draws nothing and succeeds, unlike the null handle
    // below, which is an error.
    EXPECT_NE(FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(c.pixels().row(2)[2], dest_pattern(2, 2));
    EXPECT_EQ(FillRect(c.dc, &all, nullptr), 0);
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(DevicePools, ExhaustionFailsCleanlyAndRecovers) {
    std::vector<HDC> dcs;
    for (int i = 0; i < tp::kDcSlots + 4; ++i) {
        if (HDC dc = CreateCompatibleDC(nullptr)) dcs.push_back(dc);
    }
    // An upper bound and not an equality, so slots already taken elsewhere do not break the test.
    EXPECT_LE(dcs.size(), static_cast<std::size_t>(tp::kDcSlots));
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    for (HDC dc : dcs) EXPECT_TRUE(DeleteDC(dc));
    HDC again = CreateCompatibleDC(nullptr);
    EXPECT_NE(again, nullptr);
    DeleteDC(again);
}

TEST(DevicePools, ASteadyStatePaintAllocatesNothing) {
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP sheet = CreateCompatibleBitmap(screen, 64, 64);
    HBITMAP back = CreateCompatibleBitmap(screen, 120, 90);
    DeleteObject(CreateCompatibleBitmap(screen, 4, 4));  // a small bitmap has had its storage once
    const std::size_t before = tanrok::test::allocation_count();
    for (int frame = 0; frame < 3; ++frame) {
        HDC back_dc = CreateCompatibleDC(screen);
        HGDIOBJ old_back = SelectObject(back_dc, back);
        HDC sheet_dc = CreateCompatibleDC(screen);
        HGDIOBJ old_sheet = SelectObject(sheet_dc, sheet);
        const RECT r{0, 0, 120, 90};
        FillRect(back_dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        BitBlt(back_dc, 10, 10, 40, 50, sheet_dc, 0, 0, SRCAND);
        BitBlt(back_dc, 10, 10, 40, 50, sheet_dc, 20, 0, SRCPAINT);
        // Clipped on the left and at the bottom: 29 of 34 columns and 30 of 44 rows remain.
        BitBlt(back_dc, -5, 60, 34, 44, sheet_dc, 0, 10, SRCCOPY);
        SelectObject(sheet_dc, old_sheet);
        DeleteDC(sheet_dc);
        // back has to be deselected here, or the DeleteObject below would be refused and the new
        // buffer would need storage of its own.
        SelectObject(back_dc, old_back);
        DeleteDC(back_dc);
        // A new back buffer of the same size takes the storage of the old one, even
        // when a small bitmap is made in between.
        DeleteObject(back);
        // Made while the large storage is free. A pool that gave it away to this 4 x 4 bitmap
        // would have to allocate again for the next back buffer.
        HBITMAP small = CreateCompatibleBitmap(screen, 4, 4);
        back = CreateCompatibleBitmap(screen, 120, 90);
        DeleteObject(small);
    }
    EXPECT_EQ(tanrok::test::allocation_count(), before);
    DeleteObject(sheet);
    DeleteObject(back);
    DeleteDC(screen);
}

// The bitmaps one run of a program makes, as the next run makes them again: made
// from a decoded image (loaded sheets) or blank (back buffers), many slots' worth.
struct PoolBitmap {
    int width, height;
    bool image;
};
// Some entries share a size, such as 800 x 600 twice and 48 x 48 both with and without an image.
// Others share just the area: 7 x 300 and 300 x 7 are both 2100 pixels, so storage can be reused
// with a different row length.
const PoolBitmap kRunBitmaps[] = {
    {800, 600, false}, {560, 430, true}, {400, 300, true}, {120, 90, false}, {64, 64, true},
    {33, 17, false},   {1, 1, true},     {7, 300, false},  {300, 7, true},   {800, 600, false},
    {48, 48, true},    {48, 48, false},  {250, 2, true},   {2, 250, false},  {96, 64, true},
    {640, 480, false}, {16, 16, true},   {16, 16, false},  {200, 150, true}, {5, 5, false},
};

// Adding which shifts the sequence for each entry: pixel 0 is 0 for entry 0 and 4 for entry 4.
// Pixels left over from another entry's image therefore do not match.
uint32_t image_pattern(std::size_t i, std::size_t which) { return static_cast<uint32_t>((i * 2654435761u + which) & 0xFFFFFF); }

// Makes kRunBitmaps[which] and checks it starts with the right pixels, whatever
// the slot it got held before.
HBITMAP make_pool_bitmap(HDC dc, std::size_t which) {
    const PoolBitmap& b = kRunBitmaps[which];
    HBITMAP bitmap = nullptr;
    if (b.image) {
        tp::Surface image;
        image.width = b.width;
        image.height = b.height;
        image.pixels.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
        for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = image_pattern(i, which);
        bitmap = tp::create_bitmap(std::move(image));
    } else {
        bitmap = CreateCompatibleBitmap(dc, b.width, b.height);
    }
    EXPECT_NE(bitmap, nullptr);
    if (bitmap == nullptr) return nullptr;
    tp::Surface* s = tp::bitmap_surface(bitmap);
    EXPECT_EQ(s->width, b.width);
    EXPECT_EQ(s->height, b.height);
    EXPECT_EQ(s->pixels.size(), static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    bool right = true;
    // Stops at the first wrong pixel and reports once per bitmap, where a check per pixel could
    // print 480000 failures for an 800 x 600 one.
    for (std::size_t i = 0; i < s->pixels.size() && right; ++i) right = s->pixels[i] == (b.image ? image_pattern(i, which) : 0u);
    EXPECT_TRUE(right) << b.width << " x " << b.height << (b.image ? " from an image" : " blank");
    // Dirty it, so a slot that handed its old pixels on would show.
    std::fill(s->pixels.begin(), s->pixels.end(), 0xA5A5A5u);
    return bitmap;
}

TEST(BitmapPool, RunsThatMakeTheSameBitmapsAgainTakeBackTheStorageTheLastRunLeft) {
    HDC dc = CreateCompatibleDC(nullptr);
    const tp::BitmapPoolUsage before = tp::bitmap_pool_usage();
    std::mt19937 random(7);
    std::size_t baseline = 0;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        // Made in a different order each run, half of them replaced midway (a new
        // deal's back buffer), all deleted in another order at the end.
        std::vector<std::size_t> order(std::size(kRunBitmaps));
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<std::pair<std::size_t, HBITMAP>> live;
        for (std::size_t which : order) live.emplace_back(which, make_pool_bitmap(dc, which));
        std::shuffle(live.begin(), live.end(), random);
        // Ten of the twenty bitmaps, picked by the shuffle, are freed before their replacements
        // are made, so the number alive does not rise above twenty.
        for (std::size_t i = 0; i < live.size() / 2; ++i) {
            EXPECT_TRUE(DeleteObject(live[i].second));
            live[i].second = nullptr;
        }
        for (std::size_t i = 0; i < live.size() / 2; ++i) live[i].second = make_pool_bitmap(dc, live[i].first);
        EXPECT_EQ(tp::bitmap_pool_usage().live, before.live + static_cast<int>(std::size(kRunBitmaps)));
        std::shuffle(live.begin(), live.end(), random);
        for (const auto& [which, bitmap] : live) EXPECT_TRUE(DeleteObject(bitmap));

        const tp::BitmapPoolUsage after = tp::bitmap_pool_usage();
        EXPECT_EQ(after.live, before.live);
        if (run == 0) {
            // The first run may add storage; from then on the total must be the same after each
            // run, whatever order was used. An exact match catches slow growth as well as storage
            // given back.
            baseline = after.bytes;
        } else {
            EXPECT_EQ(after.bytes, baseline);
        }
    }
    DeleteDC(dc);
}

TEST(BitmapPool, SlotsKeepingStorageAreNoMoreThanTheMostBitmapsAliveAtOnce) {
    HDC dc = CreateCompatibleDC(nullptr);
    const tp::BitmapPoolUsage before = tp::bitmap_pool_usage();
    std::mt19937 random(11);
    constexpr std::size_t kMostAlive = 6;
    std::vector<HBITMAP> live;
    for (int step = 0; step < 3000; ++step) {
        // At the limit a deletion is forced, and an empty list forces a creation, so the modulo
        // below has no zero divisor. In between it is an even chance.
        if (live.size() == kMostAlive || (!live.empty() && random() % 2 == 0)) {
            const std::size_t i = random() % live.size();
            EXPECT_TRUE(DeleteObject(live[i]));
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Every size new, and mostly larger than what was kept.
            const int w = 1 + static_cast<int>(random() % 300);
            const int h = 1 + static_cast<int>(random() % 200);
            HBITMAP b = nullptr;
            if (random() % 2 == 0) {
                b = CreateCompatibleBitmap(dc, w, h);
            } else {
                tp::Surface image;
                image.width = w;
                image.height = h;
                image.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0x123456u);
                b = tp::create_bitmap(std::move(image));
            }
            ASSERT_NE(b, nullptr) << "step " << step;
            live.push_back(b);
        }
        const tp::BitmapPoolUsage usage = tp::bitmap_pool_usage();
        // holding may not exceed the larger of what was held at the start and the starting live
        // count plus six. With 2 live and 3 holding the limit is max(3, 8) = 8; with 30 holding it
        // stays 30, since storage kept from earlier is allowed to remain.
        ASSERT_LE(usage.holding, std::max<int>(before.holding, before.live + static_cast<int>(kMostAlive)))
            << "step " << step;
    }
    for (HBITMAP b : live) EXPECT_TRUE(DeleteObject(b));
    DeleteDC(dc);
}

}  // namespace
