// Text through fontconfig and FreeType: the device's UI and Japanese faces
// resolve to the Japanese Gothic, masks have ink where glyphs are and none where
// blanks are, sizes and bold change what they should, and what the renderer's
// glyph cache holds from earlier lines never changes a later one.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "platform/host/common/fonts.h"

namespace tanrok::host {
namespace {

struct FamilyCase {
    const char* family;
    const char* file_part;
};

class FamilyTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyTest, DeviceFacesResolveToTheJapaneseGothic) {
    FontRenderer fonts;
    FontRequest request;
    request.family = GetParam().family;
    EXPECT_NE(fonts.resolved_file(request).find(GetParam().file_part), std::string::npos)
        << fonts.resolved_file(request);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyTest,
                         ::testing::Values(FamilyCase{"Tahoma", "ipagp"}, FamilyCase{"MS P Gothic", "ipagp"},
                                           FamilyCase{"ms p gothic", "ipagp"}, FamilyCase{"DejaVu Sans", "DejaVuSans"}));

long ink(const TextMask& m, int x0, int x1) {
    long sum = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = std::max(0, x0); x < std::min(m.width, x1); ++x)
            sum += m.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(m.width) + static_cast<std::size_t>(x)];
    return sum;
}

TEST(Fonts, MaskHasInkForGlyphsAndNoneForBlanks) {
    FontRenderer fonts;
    FontRequest request;
    request.pixel_height = 16;
    TextMask mask;
    for (const std::u16string_view text : {std::u16string_view(u"File"), std::u16string_view(u"\u30b2\u30fc\u30e0"),
                                           std::u16string_view(u"\U0001F600x")}) {
        ASSERT_TRUE(fonts.rasterize(request, text, mask));
        EXPECT_GT(mask.advance, 0);
        EXPECT_EQ(mask.alpha.size(), static_cast<std::size_t>(mask.width * mask.height));
        EXPECT_GT(ink(mask, 0, mask.width), 0);
    }
    ASSERT_TRUE(fonts.rasterize(request, u"   ", mask));
    EXPECT_GT(mask.advance, 0);
    EXPECT_EQ(ink(mask, 0, mask.width), 0);
    ASSERT_TRUE(fonts.rasterize(request, u"", mask));
    EXPECT_EQ(mask.advance, 0);
    // Ink of "I  I" sits at both ends, none in the gap.
    ASSERT_TRUE(fonts.rasterize(request, u"I    I", mask));
    EXPECT_GT(ink(mask, 0, mask.width / 4), 0);
    EXPECT_EQ(ink(mask, mask.width * 2 / 5, mask.width * 3 / 5), 0);
    EXPECT_GT(ink(mask, mask.width * 3 / 4, mask.width), 0);
}

TEST(Fonts, SizeAndBoldChangeMetricsAndInk) {
    FontRenderer fonts;
    FontRequest small;
    small.pixel_height = 12;
    FontRequest large = small;
    large.pixel_height = 24;
    FontRequest bold = small;
    bold.bold = true;
    FontMetrics ms, ml;
    ASSERT_TRUE(fonts.metrics(small, ms));
    ASSERT_TRUE(fonts.metrics(large, ml));
    EXPECT_GT(ms.ascent, 0);
    EXPECT_GE(ms.descent, 0);
    EXPECT_GT(ms.average_width, 0);
    EXPECT_GT(ml.ascent + ml.descent, ms.ascent + ms.descent);
    EXPECT_GT(ml.average_width, ms.average_width);
    EXPECT_LE(ms.ascent + ms.descent, 12 * 3 / 2);
    TextMask a, b;
    ASSERT_TRUE(fonts.rasterize(small, u"Hello", a));
    ASSERT_TRUE(fonts.rasterize(bold, u"Hello", b));
    EXPECT_GT(ink(b, 0, b.width), ink(a, 0, a.width));
    EXPECT_EQ(a.ascent, ms.ascent);
    EXPECT_EQ(a.height, ms.ascent + ms.descent);
}

// Every line and metric from one renderer that has drawn all the others before
// (every size, face and weight in turn, so its glyph cache and FreeType's size
// hold the others' state) is byte for byte what a new renderer gives.
TEST(Fonts, CachedGlyphsGiveWhatAFreshRendererGives) {
    struct Case {
        const char* family;
        int pixel_height;
        bool bold;
    };
    const Case cases[] = {{"Tahoma", 12, false}, {"Tahoma", 16, false}, {"Tahoma", 12, true},
                          {"MS P Gothic", 9, false}, {"DejaVu Sans", 13, false}, {"Tahoma", 40, true}};
    // Latin, kana, a character no face here has with an unpaired surrogate, repeats.
    static constexpr char16_t kMissing[] = {u'a', 0xE000, u'b', 0xD800, u'c'};
    const std::u16string_view texts[] = {u"Hello, World", u"\u30b2\u30fc\u30e0\u30aa\u30fc\u30d0\u30fc",
                                         std::u16string_view(kMissing, std::size(kMissing)), u"WWWW iiii",
                                         u"Mi\u30b2 Hello"};
    FontRenderer warm;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            FontRequest request;
            request.family = c.family;
            request.pixel_height = c.pixel_height;
            request.bold = c.bold;
            FontRenderer fresh;
            FontMetrics mw, mf;
            ASSERT_TRUE(warm.metrics(request, mw));
            ASSERT_TRUE(fresh.metrics(request, mf));
            EXPECT_EQ(mw.ascent, mf.ascent) << c.family << " " << c.pixel_height;
            EXPECT_EQ(mw.descent, mf.descent) << c.family << " " << c.pixel_height;
            EXPECT_EQ(mw.average_width, mf.average_width) << c.family << " " << c.pixel_height;
            for (const std::u16string_view text : texts) {
                TextMask a, b;
                ASSERT_TRUE(warm.rasterize(request, text, a));
                ASSERT_TRUE(FontRenderer().rasterize(request, text, b));
                EXPECT_EQ(a.width, b.width) << c.family << " " << c.pixel_height << " round " << round;
                EXPECT_EQ(a.height, b.height);
                EXPECT_EQ(a.ascent, b.ascent);
                EXPECT_EQ(a.advance, b.advance);
                EXPECT_TRUE(a.alpha == b.alpha) << c.family << " " << c.pixel_height << " bold " << c.bold;
            }
        }
    }
}

}  // namespace
}  // namespace tanrok::host
