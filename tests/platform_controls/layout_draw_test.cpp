// Layout arithmetic and drawing primitives of the platform UI: the rounding of
// dialog-unit conversion, base units from a font, centring kept on the screen,
// clipped fills and edges, text blended from the host's masks and the underline
// under a mnemonic.
#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "tests/platform_controls/fake_host.h"

namespace tanrok::platform::ui {
namespace {

using testing::BlockTextHost;

Surface blank(int w, int h, uint32_t color = 0x123456) {
    Surface s;
    s.width = w;
    s.height = h;
    s.pixels.assign(static_cast<std::size_t>(w * h), color);
    return s;
}

uint32_t at(const Surface& s, int x, int y) { return s.row(y)[x]; }

TEST(Layout, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, want;
    } cases[] = {
        {94, 6, 4, 141}, {45, 13, 8, 73}, {7, 6, 4, 11}, {1, 1, 2, 1}, {-1, 1, 2, -1},
        {5, -3, 2, -8},  {0, 9, 4, 0},    {10, 3, 0, -1}, {-7, -6, 4, 11},
    };
    for (const Case& c : cases) EXPECT_EQ(mul_div(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Layout, BaseUnitsAndDialogRectangles) {
    BlockTextHost host;
    UiFont font(host, "MS P Gothic", 12);
    // 52 letters: 'i' and 'l' are 3 wide, the other 50 are 6: 306 / 26 = 11, (11 + 1) / 2 = 6.
    BaseUnits units = base_units_of(font);
    EXPECT_EQ(units.x, 6);
    EXPECT_EQ(units.y, BlockTextHost::kAscent + BlockTextHost::kDescent);
    Rect ok = dialog_units_to_pixels(units, 60, 7, 27, 14);
    EXPECT_EQ(ok.left, 90);
    EXPECT_EQ(ok.top, 11);  // 7 * 12 / 8 = 10.5
    EXPECT_EQ(ok.width(), 41);  // 27 * 6 / 4 = 40.5
    EXPECT_EQ(ok.height(), 21);
    EXPECT_EQ(points_to_pixels(9), 12);
    EXPECT_EQ(points_to_pixels(8), 11);
}

TEST(Layout, CentredOnTheOwnerAndKeptOnTheScreen) {
    struct Case {
        Rect owner;
        int w, h;
        Rect want;
    } cases[] = {
        {{0, 0, 800, 600}, 200, 100, {300, 250, 500, 350}},
        {{0, 0, 800, 600}, 201, 101, {299, 249, 500, 350}},
        {{600, 500, 800, 600}, 300, 200, {500, 400, 800, 600}},  // pushed back from the right and bottom
        {{-100, -50, 100, 50}, 300, 200, {0, 0, 300, 200}},       // and from the left and top
        {{0, 0, 800, 600}, 900, 700, {0, 0, 900, 700}},           // larger than the screen: top-left
    };
    for (const Case& c : cases) {
        Rect got = centre_on(c.owner, c.w, c.h, 800, 600);
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.right, c.want.right);
        EXPECT_EQ(got.bottom, c.want.bottom);
    }
}

// The rectangle around what the primitives changed in the watched surface.
struct WatchCase {
    const char* what;
    void (*draw)(Surface& s);
    Rect changed;  // empty: nothing changed
};

const WatchCase kWatchCases[] = {
    {"a fill of the colour already there", [](Surface& s) { fill_rect(s, {1, 1, 9, 7}, 0x123456); }, {}},
    {"a fill", [](Surface& s) { fill_rect(s, {2, 3, 5, 4}, 0xAA); }, {2, 3, 5, 4}},
    {"a fill that changes only its middle",
     [](Surface& s) {
         fill_rect(s, {4, 2, 6, 5}, 0xAA);
         watch_changes(&s);
         fill_rect(s, {0, 0, 10, 8}, 0x123456);
         fill_rect(s, {0, 0, 10, 8}, 0x123456);
     },
     {4, 2, 6, 5}},
    {"two fills far apart", [](Surface& s) {
         fill_rect(s, {0, 0, 1, 1}, 0xAA);
         fill_rect(s, {9, 7, 20, 20}, 0xAA);
     },
     {0, 0, 10, 8}},
    {"a fill of another surface",
     [](Surface&) {
         Surface other = blank(4, 4);
         fill_rect(other, {0, 0, 4, 4}, 0xAA);
     },
     {}},
};

TEST(Draw, WatchingASurfaceGivesTheRectangleAroundWhatChanged) {
    for (const WatchCase& c : kWatchCases) {
        Surface s = blank(10, 8);
        watch_changes(&s);
        c.draw(s);
        const Rect got = watched_changes();
        const bool none = got.left >= got.right || got.top >= got.bottom;
        if (c.changed.left >= c.changed.right) {
            EXPECT_TRUE(none) << c.what;
        } else {
            EXPECT_EQ(got.left, c.changed.left) << c.what;
            EXPECT_EQ(got.top, c.changed.top) << c.what;
            EXPECT_EQ(got.right, c.changed.right) << c.what;
            EXPECT_EQ(got.bottom, c.changed.bottom) << c.what;
        }
        watch_changes(nullptr);
    }
}

TEST(Draw, TextChangesOnlyThePixelsItGivesANewValue) {
    // A mask of one row: full coverage at columns 1 and 4, half at 2, none at 3.
    host::TextMask mask;
    mask.width = 5;
    mask.height = 1;
    mask.ascent = 1;
    mask.alpha = {0, 255, 128, 0, 255};
    Surface s = blank(10, 3);
    s.row(1)[4] = 0xAA;  // already the text's colour
    watch_changes(&s);
    draw_mask(s, mask, 0, 2, 0xAA, {0, 0, 10, 3});
    Rect got = watched_changes();
    EXPECT_EQ(got.left, 1);
    EXPECT_EQ(got.right, 3);
    EXPECT_EQ(got.top, 1);
    EXPECT_EQ(got.bottom, 2);
    EXPECT_EQ(at(s, 1, 1), 0xAAu);
    EXPECT_NE(at(s, 2, 1), 0x123456u);
    // Drawn again over itself with full coverage only: nothing changes.
    mask.alpha = {0, 255, 0, 0, 255};
    watch_changes(&s);
    draw_mask(s, mask, 0, 2, 0xAA, {0, 0, 10, 3});
    got = watched_changes();
    EXPECT_GE(got.left, got.right);
    // Wholly left of, right of, above and below the clip: nothing is drawn and no
    // change is noted (a change noted outside the surface would make the watch's
    // comparison read outside the pixels).
    const Surface untouched = s;
    for (const int x : {-5, -6, -40, 10, 12}) {
        for (const int baseline : {-3, 2, 9}) {
            mask.alpha = {255, 255, 255, 255, 255};
            watch_changes(&s);
            draw_mask(s, mask, x, baseline, 0x77, {0, 0, 10, 3});
            got = watched_changes();
            EXPECT_GE(got.left, got.right) << x << "," << baseline;
            EXPECT_TRUE(s.pixels == untouched.pixels) << x << "," << baseline;
        }
    }
    watch_changes(nullptr);
}

TEST(Draw, FillsAndEdgesStayInsideTheSurface) {
    Surface s = blank(10, 8);
    fill_rect(s, {-5, -5, 3, 2}, 0xAA);
    fill_rect(s, {8, 6, 50, 50}, 0xBB);
    EXPECT_EQ(at(s, 0, 0), 0xAAu);
    EXPECT_EQ(at(s, 2, 1), 0xAAu);
    EXPECT_EQ(at(s, 3, 1), 0x123456u);
    EXPECT_EQ(at(s, 2, 2), 0x123456u);
    EXPECT_EQ(at(s, 9, 7), 0xBBu);
    EXPECT_EQ(at(s, 7, 7), 0x123456u);

    Surface e = blank(6, 5);
    raised_edge(e, {0, 0, 6, 5});
    EXPECT_EQ(at(e, 0, 0), colors::kLight);
    EXPECT_EQ(at(e, 5, 0), colors::kShadow);  // the far end of the top row belongs to the dark side
    EXPECT_EQ(at(e, 0, 4), colors::kShadow);
    EXPECT_EQ(at(e, 5, 4), colors::kShadow);
    EXPECT_EQ(at(e, 2, 2), 0x123456u);
    sunken_edge(e, {0, 0, 6, 5});
    EXPECT_EQ(at(e, 0, 0), colors::kShadow);
    EXPECT_EQ(at(e, 5, 4), colors::kLight);
    raised_edge(e, {-3, -3, 20, 20});  // off the surface on every side: no write outside
    EXPECT_EQ(at(e, 2, 2), 0x123456u);
}

TEST(Draw, TextSitsOnTheBaselineAndIsClipped) {
    BlockTextHost host;
    UiFont font = ui_font(host);
    Surface s = blank(40, 20, colors::kFace);
    int advance = draw_text(s, font, u"ab", 2, 3, colors::kText, {0, 0, 9, 20});
    EXPECT_EQ(advance, 12);
    EXPECT_EQ(at(s, 2, 3), colors::kText);                          // top-left of 'a'
    EXPECT_EQ(at(s, 2, 3 + BlockTextHost::kAscent - 1), colors::kText);
    EXPECT_EQ(at(s, 2, 3 + BlockTextHost::kAscent), colors::kFace);  // below the baseline
    EXPECT_EQ(at(s, 7, 5), colors::kFace);                          // the gap column between letters
    EXPECT_EQ(at(s, 8, 5), colors::kText);                          // 'b' starts, inside the clip
    EXPECT_EQ(at(s, 9, 5), colors::kFace);                          // clipped
}

TEST(Draw, PartialCoverageBlends) {
    Surface s = blank(1, 1, 0x000000);
    host::TextMask mask;
    mask.width = mask.height = 1;
    mask.ascent = 1;
    mask.alpha = {128};
    draw_mask(s, mask, 0, 1, 0xFFFFFF, {0, 0, 1, 1});
    EXPECT_EQ(at(s, 0, 0), 0x808080u);
}

TEST(Draw, MnemonicUnderlineUnderItsLetter) {
    BlockTextHost host;
    UiFont font = ui_font(host);
    struct Case {
        const char16_t* marked;
        int from, to;  // underlined columns, relative to the label's x
    } cases[] = {
        {u"&File", 0, 5},      // 'F' covers 0..5
        {u"Fi&le", 9, 11},     // after "Fi" (6 + 3), 'l' is 3 wide
        {u"High &Score", 0, 0},
    };
    cases[2].from = 6 + 3 + 6 + 6 + 6;  // "High " before 'S'
    cases[2].to = cases[2].from + 5;
    for (const Case& c : cases) {
        Surface s = blank(100, 20, colors::kFace);
        draw_label(s, font, c.marked, 4, 2, colors::kText, {0, 0, 100, 20});
        const int y = 2 + BlockTextHost::kAscent + 1;
        for (int x = 0; x < 100; ++x) {
            bool want = x >= 4 + c.from && x < 4 + c.to;
            EXPECT_EQ(at(s, x, y) == colors::kText, want) << "x " << x;
        }
        EXPECT_EQ(measure_label(font, c.marked), font.measure(menu_label(c.marked).text));
    }
    Surface plain = blank(100, 20, colors::kFace);
    draw_label(plain, font, u"None", 4, 2, colors::kText, {0, 0, 100, 20});
    for (int x = 0; x < 100; ++x) EXPECT_EQ(at(plain, x, 2 + BlockTextHost::kAscent + 1), colors::kFace);
}

TEST(Draw, CaptionBarIsDarkBlueWithWhiteText) {
    BlockTextHost host;
    UiFont font = ui_font(host);
    Surface s = blank(60, 20, 0);
    draw_caption(s, font, {0, 0, 60, 18}, u"T");
    EXPECT_EQ(at(s, 59, 0), colors::kCaption);
    EXPECT_EQ(at(s, 59, 17), colors::kCaption);
    EXPECT_EQ(at(s, 4, (18 - 12) / 2), colors::kCaptionText);
    EXPECT_EQ(at(s, 0, 18), 0u);
}

}  // namespace
}  // namespace tanrok::platform::ui
