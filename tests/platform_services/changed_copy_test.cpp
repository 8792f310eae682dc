// The copies and fills that report what they changed: each row operation must
// leave the destination equal to what it wrote and name exactly the first and
// last column that held something else, at any width (the vector blocks, their
// four-pixel steps and the single pixels after them); the bands must turn a
// frame's changes into rectangles that cover every changed pixel and nothing
// beyond the changed rows and columns of each band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/testing.h"

namespace tp = tanrok::platform;

namespace tanrok::platform {
void PrintTo(const ChangedSpan& s, std::ostream* out) { *out << "[" << s.first << ", " << s.last << ")"; }
void PrintTo(const DamageRect& r, std::ostream* out) {
    *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
}  // namespace tanrok::platform

namespace {

// ---- Rows ------------------------------------------------------------------------------

constexpr uint32_t kGuard = 0xDEADBEEFu;

// A source row of n pixels whose values all differ from their neighbours.
std::vector<uint32_t> source_row(std::size_t n) {
    std::vector<uint32_t> row(n);
    for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<uint32_t>(i * 2654435761u) ^ 0x00A5C3E1u;
    return row;
}

// The destination: the source with the pixels at `changed` altered (each in a
// different bit, so every byte of a pixel gets a turn), between guard pixels.
std::vector<uint32_t> destination_row(const std::vector<uint32_t>& source, const std::vector<std::size_t>& changed) {
    std::vector<uint32_t> row(source.size() + 2, kGuard);
    std::copy(source.begin(), source.end(), row.begin() + 1);
    for (std::size_t at : changed) row[at + 1] = source[at] ^ (1u << (at % 32));
    return row;
}

tp::ChangedSpan expected_span(const std::vector<std::size_t>& changed) {
    if (changed.empty()) return {};
    return {*std::min_element(changed.begin(), changed.end()), *std::max_element(changed.begin(), changed.end()) + 1};
}

// The pixels that differ, for each shape of change at width n.
std::vector<std::pair<std::string, std::vector<std::size_t>>> changes_at(std::size_t n) {
    std::vector<std::pair<std::string, std::vector<std::size_t>>> out;
    out.push_back({"nothing", {}});
    if (n == 0) return out;
    out.push_back({"the first pixel", {0}});
    out.push_back({"the last pixel", {n - 1}});
    out.push_back({"the middle pixel", {n / 2}});
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    out.push_back({"every pixel", all});
    if (n >= 3) out.push_back({"the second and the second last", {1, n - 2}});
    // Across the first block's end and across the first four-pixel step's end.
    if (n >= 18) out.push_back({"across the first block's end", {15, 16, 17}});
    if (n >= 5) out.push_back({"across four pixels' end", {3, 4}});
    // The last whole block's last pixel and the first pixel after whole blocks.
    if (n > 16 && n % 16 != 0) out.push_back({"the first pixel after the blocks", {n / 16 * 16}});
    if (n >= 16) out.push_back({"the last pixel of the last block", {n / 16 * 16 - 1}});
    return out;
}

const std::size_t kWidths[] = {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 19, 20, 31, 32, 33, 47, 48, 63, 64, 65, 800, 803};

TEST(ChangedCopy, EachRowNamesExactlyTheColumnsThatDiffered) {
    for (const tp::ChangedRowKernel& kernel : tp::changed_row_kernels()) {
        for (std::size_t n : kWidths) {
            const std::vector<uint32_t> source = source_row(n);
            for (const auto& [what, changed] : changes_at(n)) {
                SCOPED_TRACE(std::string(kernel.name) + ", width " + std::to_string(n) + ", " + what);
                std::vector<uint32_t> dst = destination_row(source, changed);
                const tp::ChangedSpan span = kernel.copy(dst.data() + 1, source.data(), n);
                const tp::ChangedSpan want = expected_span(changed);
                EXPECT_EQ(span, want);
                EXPECT_EQ(span.empty(), changed.empty());
                EXPECT_TRUE(std::equal(source.begin(), source.end(), dst.begin() + 1)) << "the row was not copied";
                EXPECT_EQ(dst.front(), kGuard);
                EXPECT_EQ(dst.back(), kGuard);
            }
        }
    }
}

TEST(ChangedCopy, EachFillNamesExactlyTheColumnsThatHeldAnotherColour) {
    constexpr uint32_t kColour = 0x00C0FFEEu;
    for (const tp::ChangedRowKernel& kernel : tp::changed_row_kernels()) {
        for (std::size_t n : kWidths) {
            const std::vector<uint32_t> plain(n, kColour);
            for (const auto& [what, changed] : changes_at(n)) {
                SCOPED_TRACE(std::string(kernel.name) + ", width " + std::to_string(n) + ", " + what);
                std::vector<uint32_t> dst = destination_row(plain, changed);
                const tp::ChangedSpan span = kernel.fill(dst.data() + 1, kColour, n);
                const tp::ChangedSpan want = expected_span(changed);
                EXPECT_EQ(span, want);
                EXPECT_TRUE(std::all_of(dst.begin() + 1, dst.end() - 1, [](uint32_t p) { return p == kColour; }));
                EXPECT_EQ(dst.front(), kGuard);
                EXPECT_EQ(dst.back(), kGuard);
            }
        }
    }
}

// Random rows with random pixels changed (a fixed seed), against the span worked
// out one pixel at a time, and at every offset from the vector alignment.
TEST(ChangedCopy, RandomRowsAgreeWithTheirWorkedOutSpan) {
    std::mt19937 random(20270105u);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t n = random() % 140;
        const std::size_t offset = random() % 4;
        std::vector<uint32_t> source(n + offset);
        for (uint32_t& p : source) p = random() & 0xFFFFFFu;
        std::vector<uint32_t> dst = source;
        std::vector<std::size_t> changed;
        const unsigned odds = 1 + random() % 40;  // one pixel in odds changes
        for (std::size_t i = 0; i < n; ++i) {
            if (random() % odds == 0) {
                dst[offset + i] ^= 1u << (random() % 32);
                changed.push_back(i);
            }
        }
        const tp::ChangedSpan want = expected_span(changed);
        for (const tp::ChangedRowKernel& kernel : tp::changed_row_kernels()) {
            std::vector<uint32_t> out = dst;
            const tp::ChangedSpan span = kernel.copy(out.data() + offset, source.data() + offset, n);
            ASSERT_EQ(span, want) << kernel.name << ", round " << round << ", width " << n;
            ASSERT_EQ(out, source) << kernel.name << ", round " << round;
        }
    }
}

// ---- Bands ------------------------------------------------------------------------------

constexpr int kW = 800;
constexpr int kH = 600;

struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<std::size_t>(kW) * kH);
    uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)]; }
};

Frame patterned() {
    Frame f;
    for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = static_cast<uint32_t>(i * 40503u) & 0xFFFFFFu;
    return f;
}

void change_block(Frame& f, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) f.at(x, y) ^= 0x010101u;
}

void collect(void* context, const tp::DamageRect& area) {
    static_cast<std::vector<tp::DamageRect>*>(context)->push_back(area);
}

// Copies next over shown, every row, and returns the rectangles reported.
std::vector<tp::DamageRect> copy_frame(Frame& shown, const Frame& next) {
    std::vector<tp::DamageRect> rects;
    tp::BandAccumulator bands(&collect, &rects);
    tp::copy_rows_changed(shown.pixels.data(), kW, next.pixels.data(), kW, kW, kH, 0, 0, bands);
    bands.finish();
    return rects;
}

bool inside(const tp::DamageRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Every changed pixel lies in a rectangle; every rectangle has a changed pixel on
// each of its four edges, lies inside the frame and overlaps no other.
void expect_covering_and_tight(const Frame& before, const Frame& after, const std::vector<tp::DamageRect>& rects) {
    for (const tp::DamageRect& r : rects) {
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= kW && r.bottom <= kH && r.left < r.right &&
                    r.top < r.bottom)
            << ::testing::PrintToString(r);
        bool left = false, right = false, top = false, bottom = false;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (before.at(x, y) == after.at(x, y)) continue;
                left |= x == r.left;
                right |= x == r.right - 1;
                top |= y == r.top;
                bottom |= y == r.bottom - 1;
            }
        }
        EXPECT_TRUE(left && right && top && bottom) << "a loose rectangle " << ::testing::PrintToString(r);
        for (const tp::DamageRect& o : rects) {
            if (&o == &r) continue;
            EXPECT_FALSE(std::max(r.left, o.left) < std::min(r.right, o.right) &&
                         std::max(r.top, o.top) < std::min(r.bottom, o.bottom))
                << ::testing::PrintToString(r) << " overlaps " << ::testing::PrintToString(o);
        }
    }
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            const bool covered = std::any_of(rects.begin(), rects.end(), [&](const tp::DamageRect& r) { return inside(r, x, y); });
            ASSERT_TRUE(covered) << "the changed pixel (" << x << ", " << y << ") is in no rectangle";
        }
    }
}

struct FrameCase {
    const char* what;
    std::vector<tp::DamageRect> blocks;  // the blocks of pixels that change
    std::vector<tp::DamageRect> want;    // the rectangles reported, in order
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.what; }

// The clock's four digits, 11 × 17 pixels a digit 12 apart, straddling the band
// boundary at row 16.
const std::vector<tp::DamageRect> kDigits = {{700, 8, 711, 25}, {712, 8, 723, 25}, {724, 8, 735, 25}, {736, 8, 747, 25}};

const FrameCase kFrameCases[] = {
    {"nothing changed", {}, {}},
    {"one pixel", {{321, 203, 322, 204}}, {{321, 203, 322, 204}}},
    {"the top-left pixel", {{0, 0, 1, 1}}, {{0, 0, 1, 1}}},
    {"the bottom-right pixel", {{799, 599, 800, 600}}, {{799, 599, 800, 600}}},
    {"one tile over four bands", {{123, 60, 163, 110}}, {{123, 60, 163, 110}}},
    {"one tile on band boundaries", {{40, 32, 80, 80}}, {{40, 32, 80, 80}}},
    {"the clock's digits", kDigits, {{700, 8, 747, 25}}},
    {"everything", {{0, 0, kW, kH}}, {{0, 0, kW, kH}}},
    {"the first and the last column", {{0, 0, 1, kH}, {799, 0, 800, kH}}, {{0, 0, kW, kH}}},
    {"the first and the last row", {{0, 0, kW, 1}, {0, 599, kW, 600}}, {{0, 0, kW, 1}, {0, 599, kW, 600}}},
    {"the last row of a band and the first of the next", {{10, 15, 20, 17}}, {{10, 15, 20, 17}}},
    {"the bands' ends in other columns", {{10, 15, 20, 16}, {30, 16, 40, 17}}, {{10, 15, 20, 16}, {30, 16, 40, 17}}},
    {"two rows of neighbouring bands that do not touch", {{10, 15, 20, 16}, {10, 17, 20, 18}},
     {{10, 15, 20, 16}, {10, 17, 20, 18}}},
    // A press: two tiles whose rows overlap, and a digit; where both tiles are in
    // a band's rows, its rectangle reaches across the columns between them.
    {"two tiles and the digits",
     {{80, 200, 120, 250}, {400, 208, 440, 258}, kDigits[3]},
     {{736, 8, 747, 25}, {80, 200, 120, 208}, {80, 208, 440, 256}, {400, 256, 440, 258}}},
};

class BandFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BandFrameTest, ACopiedFrameReportsTheRectanglesThatChanged) {
    const Frame before = patterned();
    Frame after = before;
    for (const tp::DamageRect& b : GetParam().blocks) change_block(after, b.left, b.top, b.right, b.bottom);
    Frame shown = before;
    const std::vector<tp::DamageRect> rects = copy_frame(shown, after);
    EXPECT_EQ(shown.pixels, after.pixels) << "the frame was not copied";
    EXPECT_EQ(rects, GetParam().want);
    expect_covering_and_tight(before, after, rects);
}

// The same frames copied row by row from the bottom up, as a transfer within one
// surface goes when it moves pixels down: the same rectangles, in another order.
TEST_P(BandFrameTest, RowsComingUpwardsGiveTheSameRectangles) {
    const Frame before = patterned();
    Frame after = before;
    for (const tp::DamageRect& b : GetParam().blocks) change_block(after, b.left, b.top, b.right, b.bottom);
    Frame shown = before;
    std::vector<tp::DamageRect> rects;
    {
        tp::BandAccumulator bands(&collect, &rects);
        for (int y = kH - 1; y >= 0; --y) {
            const auto row = static_cast<std::size_t>(y) * kW;
            bands.add(y, 0, tp::copy_changed(shown.pixels.data() + row, after.pixels.data() + row, kW));
        }
    }  // the last rectangle goes as the accumulator does
    std::vector<tp::DamageRect> want = GetParam().want;
    const auto order = [](const tp::DamageRect& a, const tp::DamageRect& b) {
        return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
    };
    std::sort(rects.begin(), rects.end(), order);
    std::sort(want.begin(), want.end(), order);
    EXPECT_EQ(rects, want);
}

INSTANTIATE_TEST_SUITE_P(Frames, BandFrameTest, ::testing::ValuesIn(kFrameCases));

// A block inside a surface: its coordinates and pitches, and a fill that finds
// part of the block in its colour already.
TEST(BandAccumulator, ABlockReportsInItsSurfacesCoordinates) {
    constexpr int kPitch = 64;
    std::vector<uint32_t> surface(static_cast<std::size_t>(kPitch) * 48, 0x123456u);
    std::vector<uint32_t> source(static_cast<std::size_t>(20) * 30, 0x123456u);
    source[static_cast<std::size_t>(7) * 20 + 3] = 0xFFFFFFu;   // (3, 7) of the source
    source[static_cast<std::size_t>(25) * 20 + 11] = 0xFFFFFFu; // (11, 25)
    std::vector<tp::DamageRect> rects;
    tp::BandAccumulator bands(&collect, &rects);
    // To (10, 5) of the surface: the two pixels land at (13, 12) and (21, 30).
    tp::copy_rows_changed(surface.data() + 5 * kPitch + 10, kPitch, source.data(), 20, 20, 30, 10, 5, bands);
    bands.finish();
    EXPECT_EQ(rects, (std::vector<tp::DamageRect>{{13, 12, 14, 13}, {21, 30, 22, 31}}));
    EXPECT_EQ(surface[12 * kPitch + 13], 0xFFFFFFu);
    EXPECT_EQ(surface[30 * kPitch + 21], 0xFFFFFFu);

    // White over (12, 10)-(30, 40): only (13, 12) and (21, 30) were white.
    rects.clear();
    tp::fill_rows_changed(surface.data() + 10 * kPitch + 12, kPitch, 0xFFFFFFu, 18, 30, 12, 10, bands);
    bands.finish();
    EXPECT_EQ(rects, (std::vector<tp::DamageRect>{{12, 10, 30, 40}}));
    rects.clear();
    tp::fill_rows_changed(surface.data() + 10 * kPitch + 12, kPitch, 0xFFFFFFu, 18, 30, 12, 10, bands);
    bands.finish();
    EXPECT_TRUE(rects.empty()) << "a fill that changed nothing reported " << ::testing::PrintToString(rects);
}

TEST(BandAccumulator, FinishHandsOverOnceAndEmptySpansAreNothing) {
    std::vector<tp::DamageRect> rects;
    tp::BandAccumulator bands(&collect, &rects);
    bands.add(3, 5, 5);
    bands.add(4, 9, 2);
    bands.add(5, 0, tp::ChangedSpan{});
    bands.finish();
    EXPECT_TRUE(rects.empty());
    bands.add(20, 1, 4);
    bands.add(18, 2, 6);
    bands.finish();
    bands.finish();
    EXPECT_EQ(rects, (std::vector<tp::DamageRect>{{1, 18, 6, 21}}));
    // A band left and entered again gives one more rectangle, never a lost row.
    rects.clear();
    bands.add(2, 0, 1);
    bands.add(40, 0, 1);
    bands.add(3, 0, 1);
    bands.finish();
    EXPECT_EQ(rects, (std::vector<tp::DamageRect>{{0, 2, 1, 3}, {0, 40, 1, 41}, {0, 3, 1, 4}}));
}

}  // namespace
