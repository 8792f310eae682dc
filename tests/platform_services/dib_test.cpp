// Bitmap decoding: every depth in both row orders decoded to the exact palette
// colours, BMP files with their pixel offset, icon images with their masks, and
// damaged headers and sizes refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/core/testing.h"
#include "tests/platform_services/support.h"

namespace tp = tanrok::platform;
using tanrok::test::make_bmp_file;
using tanrok::test::make_dib;

namespace {

// An image whose every pixel is an index into the palette, with odd sizes so
// that row padding matters.
struct Indexed {
    int width, height;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> indices;
};

// Builds a width by height image row by row, top row first. The palette step 0x3B5D1F is odd, so
// the 24-bit colours of up to 256 entries all differ and a wrong index shows up as a wrong colour;
// entry 1, for example, is 0x3B5D1F + 0x102030 = 0x4B7D4F.
Indexed indexed_image(int bits, int width, int height) {
    Indexed im{width, height, {}, {}};
    const int colours = 1 << bits;
    for (int i = 0; i < std::min(colours, 256); ++i) {
        im.palette.push_back(static_cast<uint32_t>((i * 0x3B5D1F + 0x102030) & 0xFFFFFF));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Adjacent rows are shifted against each other, so a row read from the wrong place
            // does not look like its neighbour. At 4 bits, pixel (2, 1) gets (14 + 3) % 16 = 1.
            im.indices.push_back(static_cast<uint32_t>((x * 7 + y * 3) % colours));
        }
    }
    return im;
}

// Looks each index up without a bounds check, so it suits only images whose palette covers all
// their indices, as indexed_image makes them.
std::vector<uint32_t> colours_of(const Indexed& im) {
    std::vector<uint32_t> out;
    for (uint32_t i : im.indices) out.push_back(im.palette[i]);
    return out;
}

TEST(DecodeDib, EveryDepthInBothRowOrdersGivesTheExactColours) {
    for (int bits : {1, 4, 8, 24}) {
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << (top_down ? "top-down" : "bottom-up"));
            // A 24-bit bitmap has no palette, so the 8-bit image only supplies colours, which then
            // go in directly as pixels. A row of 13 pixels needs padding to a multiple of 4 bytes
            // at every depth here: 2 to 4, 7 to 8, 13 to 16 and 39 to 40.
            const Indexed im = indexed_image(bits == 24 ? 8 : bits, 13, 5);
            const std::vector<uint32_t> expected = colours_of(im);
            const auto dib = bits == 24 ? make_dib(13, 5, 24, top_down, {}, expected)
                                        : make_dib(13, 5, bits, top_down, im.palette, im.indices);
            tp::Surface out;
            ASSERT_TRUE(tp::decode_packed_dib(dib, out));
            EXPECT_EQ(out.width, 13);
            EXPECT_EQ(out.height, 5);
            EXPECT_EQ(out.pixels, expected);

            tp::Surface from_file;
            ASSERT_TRUE(tp::decode_bmp_file(make_bmp_file(dib), from_file));
            EXPECT_EQ(from_file.pixels, expected);
        }
    }
}

TEST(DecodeDib, AShortColourTableIsHonouredAndIndicesPastItAreBlack) {
    // A 4-bit image with a 3-colour table: index 5 has no colour.
    std::vector<uint32_t> palette = {0x112233, 0xA0B0C0, 0xFEDCBA};
    std::vector<uint32_t> indices = {0, 1, 2, 5, 2, 1, 0, 5};
    const auto dib = make_dib(4, 2, 4, false, palette, indices);
    tp::Surface out;
    ASSERT_TRUE(tp::decode_packed_dib(dib, out));
    EXPECT_EQ(out.pixels, (std::vector<uint32_t>{0x112233, 0xA0B0C0, 0xFEDCBA, 0, 0xFEDCBA, 0xA0B0C0, 0x112233, 0}));
}

TEST(DecodeDib, TheFileHeadersPixelOffsetIsHonoured) {
    const Indexed im = indexed_image(8, 6, 3);
    const auto dib = make_dib(6, 3, 8, false, im.palette, im.indices);
    auto file = make_bmp_file(dib);
    // Move the bits 16 bytes further and say so in the header.
    const uint32_t offset = file[10] | (file[11] << 8);
    // The 0xEE filler would come out as pixels if the decoder assumed the bits follow the palette.
    // With a 14-byte file header, a 40-byte info header and 256 four-byte colours the offset is
    // 1078 (0x436), and adding 16 gives 0x446, so rewriting the lowest byte is enough.
    file.insert(file.begin() + offset, 16, 0xEE);
    file[10] = static_cast<uint8_t>(offset + 16);
    tp::Surface out;
    ASSERT_TRUE(tp::decode_bmp_file(file, out));
    EXPECT_EQ(out.pixels, colours_of(im));
}

// Stores v low byte first, as bitmap headers do: 17 becomes 11 00 00 00 in hex. The four bytes
// must already exist, since nothing here grows the vector.
void put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(std::vector<uint8_t>& b, std::size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(DecodeDib, DamagedBitmapsAreRefused) {
    const Indexed im = indexed_image(4, 10, 6);
    const auto good = make_dib(10, 6, 4, false, im.palette, im.indices);
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    };
    // Offsets are those of the info header: 0 its size, 4 width, 8 height, 12 planes, 14 depth, 16
    // compression, 32 colours used. The height 0x80000000 has no positive counterpart in 32 bits,
    // and 0x10000 times 0x10000 is 2^32, which wraps to 0 in 32-bit arithmetic.
    const Case cases[] = {
        {"no bytes", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"truncated header", [](std::vector<uint8_t>& b) { b.resize(30); }},
        {"truncated colour table", [](std::vector<uint8_t>& b) { b.resize(40 + 20); }},
        {"truncated bits", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"unknown header size", [](std::vector<uint8_t>& b) { put32(b, 0, 64 + 3); }},
        {"zero width", [](std::vector<uint8_t>& b) { put32(b, 4, 0); }},
        {"negative width", [](std::vector<uint8_t>& b) { put32(b, 4, static_cast<uint32_t>(-10)); }},
        {"zero height", [](std::vector<uint8_t>& b) { put32(b, 8, 0); }},
        {"most negative height", [](std::vector<uint8_t>& b) { put32(b, 8, 0x80000000u); }},
        {"absurd width", [](std::vector<uint8_t>& b) { put32(b, 4, 0x7FFFFFFF); }},
        {"overflowing area", [](std::vector<uint8_t>& b) { put32(b, 4, 0x10000); put32(b, 8, 0x10000); }},
        {"two planes", [](std::vector<uint8_t>& b) { put16(b, 12, 2); }},
        {"unknown depth", [](std::vector<uint8_t>& b) { put16(b, 14, 7); }},
        {"run-length compression", [](std::vector<uint8_t>& b) { put32(b, 16, 2); }},
        {"more colours than the depth has", [](std::vector<uint8_t>& b) { put32(b, 32, 17); }},
        {"huge colour count", [](std::vector<uint8_t>& b) { put32(b, 32, 0xFFFFFFFF); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.damage(bytes);
        tp::Surface out;
        // A marker value: a refused bitmap must leave the caller's surface alone, not half filled
        // in.
        out.width = 77;
        EXPECT_FALSE(tp::decode_packed_dib(bytes, out));
        EXPECT_EQ(out.width, 77);  // untouched
    }
    // Every truncation of a good file fails rather than reading past its end.
    const auto file = make_bmp_file(good);
    for (std::size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        tp::Surface out;
        EXPECT_FALSE(tp::decode_bmp_file(cut, out)) << n;
    }
    auto bad_offset = file;
    // Bytes 10 to 13 of the file hold the pixel offset; here it points one byte past the end.
    put32(bad_offset, 10, static_cast<uint32_t>(file.size() + 1));
    tp::Surface out;
    EXPECT_FALSE(tp::decode_bmp_file(bad_offset, out));
}

TEST(DecodeIcon, TheMaskMakesPixelsTransparent) {
    tanrok::test::IconImage image;
    image.size = 16;
    // The largest entry, 15 * 0x0F0E0D = 0xE1D2C3, still fits in 24 bits, so no colour spills into
    // the alpha byte.
    for (int i = 0; i < 16; ++i) image.palette.push_back(static_cast<uint32_t>(i * 0x0F0E0D));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            image.pixels.push_back(static_cast<uint32_t>((x + 2 * y) % 16));
            image.mask.push_back((x + y) % 5 == 0 ? 1 : 0);
        }
    }
    const auto ico = tanrok::test::make_ico({image});
    // The directory entry follows a 6-byte header and keeps the image's offset at its byte 12,
    // hence byte 18 of the file. Its two low bytes are enough for so small a file.
    const uint32_t offset = ico[18] | (ico[19] << 8);
    std::vector<uint8_t> dib(ico.begin() + offset, ico.end());
    tp::Surface argb;
    ASSERT_TRUE(tp::decode_icon_image(dib, argb));
    ASSERT_EQ(argb.width, 16);
    ASSERT_EQ(argb.height, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 16 + x;
            const uint32_t alpha = image.mask[i] ? 0u : 0xFF000000u;
            // A masked pixel keeps its palette colour and loses only its alpha. Pixel (5, 0) is
            // masked and gives 0x004B4641, while (1, 0) is not and gives 0xFF0F0E0D.
            EXPECT_EQ(argb.pixels[i], alpha | image.palette[image.pixels[i]]) << x << "," << y;
        }
    }
    dib.resize(dib.size() - 1);  // the mask cut short
    EXPECT_FALSE(tp::decode_icon_image(dib, argb));
}

}  // namespace
