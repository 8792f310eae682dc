// The window's desktop icon: the PNG reader on PNGs made here (every filter, the
// image data split over chunks, damage of every kind), and the committed desktop
// icons it reads: each one the tile of the class icon in its 16 colours, the 16
// and 32 pixel ones the very images of the program's .ico, and the icon linked
// into the host the committed 128-pixel file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/testing.h"
#include "platform/host/sdl/desktop_icon.h"

namespace tanrok::host::sdl {
namespace {

using Bytes = std::vector<uint8_t>;
using platform::Surface;

// Takes the path from the source folder, or from the current folder when TANROK_SOURCE_DIR is not
// set. A missing file comes back as no bytes, which the callers catch by a failed decode or a size
// check.
Bytes read_source(const std::string& relative) {
    const char* root = std::getenv("TANROK_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/" + relative, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- PNGs made here ------------------------------------------------------------------

void put32(Bytes& out, uint32_t v) {
    // Highest byte first, the order PNG uses for its numbers: 13 becomes 00 00 00 0D. The cast
    // keeps the low eight bits of each shifted value.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Appends one PNG chunk: length, type, data, CRC. `type` must have at least four characters, as
// exactly four are copied.
void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length before them, so its range starts
    // here.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The 13 bytes of IHDR: two sizes of four bytes, then five single ones, of which the two fixed
// zeros are the compression and filter methods. The defaults, 8-bit samples of colour type 6
// (RGBA) without interlacing, are a kind the reader must accept; the damage cases change one at a
// time.
Bytes header(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colour = 6, uint8_t interlace = 0) {
    Bytes h;
    put32(h, width);
    put32(h, height);
    h.insert(h.end(), {depth, colour, 0, 0, interlace});
    return h;
}

Bytes deflate(const Bytes& raw) {
    // The most that compress2 can need for this input. The same variable then receives the size
    // really used, to which the buffer is cut down.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    packed.resize(size);
    return packed;
}

// Takes a = left, b = above, c = above-left and picks the one nearest to a + b - c. The order of
// the comparisons decides ties: a before b before c.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The rows of an image filtered the way an encoder does it, row y with filter
// filters[y % filters.size()].
Bytes filtered_rows(const Surface& image, bool alpha, const std::vector<uint8_t>& filters) {
    // The bytes of one pixel and of one row, without the filter byte. Filters work on bytes and
    // look back a whole pixel, so red is predicted from red.
    const std::size_t bpp = alpha ? 4 : 3, stride = bpp * static_cast<std::size_t>(image.width);
    std::vector<Bytes> plain;
    for (int y = 0; y < image.height; ++y) {
        Bytes row;
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.row(y)[x];
            // A Surface pixel is 0xAARRGGBB, while PNG stores red, green, blue, alpha: 0x80112233
            // becomes 11 22 33 80.
            row.insert(row.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            if (alpha) row.push_back(uint8_t(p >> 24));
        }
        plain.push_back(row);
    }
    Bytes raw;
    for (std::size_t y = 0; y < plain.size(); ++y) {
        const uint8_t filter = filters[y % filters.size()];
        // Each row is led by its filter's number, so a row takes stride + 1 bytes.
        raw.push_back(filter);
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours outside the image count as 0. They are taken from the plain rows and not
            // from the filtered output, since the reader predicts from samples it has already
            // restored.
            const int a = i >= bpp ? plain[y][i - bpp] : 0;
            const int b = y > 0 ? plain[y - 1][i] : 0;
            const int c = y > 0 && i >= bpp ? plain[y - 1][i - bpp] : 0;
            // The average is taken on ints, so a + b can exceed 255 before it is halved. Filter 0,
            // or a number that is no filter, predicts 0 and leaves the bytes as they are.
            const int predictor = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
            // The difference wraps modulo 256: a sample of 5 predicted as 10 is stored as 251, and
            // the reader gets 251 + 10 = 261, which is 5 again.
            raw.push_back(static_cast<uint8_t>(plain[y][i] - predictor));
        }
    }
    return raw;
}

// An image of samples from a pseudo-random sequence: a filter undone with the
// wrong neighbour, or a Paeth predictor that breaks its ties the wrong way, shows.
Surface pattern(int width, int height, bool alpha) {
    Surface s{width, height, std::vector<uint32_t>(static_cast<std::size_t>(width) * height)};
    // A fixed start makes each call with the same arguments give the same image. The tests rely on
    // it when they call pattern again to get the expected pixels.
    uint32_t state = 12345;
    for (uint32_t& p : s.pixels) {
        state = state * 1103515245u + 12345u;
        p = state >> 8 & 0xFFFFFF;
        state = state * 1103515245u + 12345u;
        // Without alpha the pixels are made opaque, which is what the reader has to supply for an
        // RGB file that stores no alpha.
        p |= (alpha ? state >> 24 : 0xFFu) << 24;
    }
    return s;
}

Bytes signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

// Encodes an image with the helpers above: RGBA or RGB, rows filtered in turn, the compressed data
// spread over IDAT chunks. `idat_pieces` must not be 0.
Bytes png_of(const Surface& image, bool alpha, const std::vector<uint8_t>& filters, std::size_t idat_pieces = 1) {
    Bytes out = signature();
    chunk(out, "IHDR", header(uint32_t(image.width), uint32_t(image.height), 8, alpha ? 6 : 2));
    const Bytes packed = deflate(filtered_rows(image, alpha, filters));
    // Rounded up, so no bytes are left over: 382 bytes in 5 pieces gives 77 each and 74 in the
    // last. Asking for more pieces than there are bytes gives 1 byte a chunk.
    const std::size_t piece = (packed.size() + idat_pieces - 1) / idat_pieces;
    for (std::size_t at = 0; at < packed.size(); at += piece)
        chunk(out, "IDAT", Bytes(packed.begin() + long(at), packed.begin() + long(std::min(packed.size(), at + piece))));
    chunk(out, "IEND", {});
    return out;
}

// One way of writing the same kind of picture; the expected result is the picture itself, so no
// pixel values are listed.
struct GoodCase {
    const char* name;
    bool alpha;
    std::vector<uint8_t> filters;
    std::size_t idat_pieces;
};

class PngReads : public ::testing::TestWithParam<GoodCase> {};

TEST_P(PngReads, EveryPixelAsItWasWritten) {
    const GoodCase& c = GetParam();
    // With 7 rows, a list of five filters is used in full and starts over. The first row also
    // meets its filter with no row above it.
    const Surface image = pattern(13, 7, c.alpha);
    Surface read;
    // ASSERT, because comparing pixels means nothing after a failed read.
    ASSERT_TRUE(decode_png(png_of(image, c.alpha, c.filters, c.idat_pieces), read));
    EXPECT_EQ(read.width, 13);
    EXPECT_EQ(read.height, 7);
    EXPECT_EQ(read.pixels, image.pixels);
}

// The mixed lists open with Paeth and with Average, so those filters are met in the first row,
// where the neighbours above count as 0. 100000 pieces is more than the compressed data has bytes,
// hence a chunk for each byte.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngReads,
    ::testing::Values(GoodCase{"rgba_none", true, {0}, 1}, GoodCase{"rgba_sub", true, {1}, 1},
                      GoodCase{"rgba_up", true, {2}, 1}, GoodCase{"rgba_average", true, {3}, 1},
                      GoodCase{"rgba_paeth", true, {4}, 1}, GoodCase{"rgba_mixed", true, {4, 0, 3, 1, 2}, 1},
                      GoodCase{"rgb_mixed", false, {3, 4, 2, 1, 0}, 1},
                      GoodCase{"rgba_data_in_five_chunks", true, {4, 1}, 5},
                      GoodCase{"rgb_data_in_a_chunk_a_byte", false, {2}, 100000}),
    [](const auto& info) { return std::string(info.param.name); });

// Paeth's predictor takes the left sample on a tie with the others, then the one
// above: here the bottom-right pixel's neighbours (left, above, above-left) tie
// left with above-left, and above with above-left.
TEST(PngReadsToo, PaethTiesGoToTheLeftThenUp) {
    // The same value in all three colours, so each channel meets the same tie.
    auto grey = [](uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; };
    // With left 50, above 20 and above-left 30, the estimate is 50 + 20 - 30 = 40 and the
    // distances are 10, 20, 10: left has to win over above-left. With 20, 50 and 30 it is again
    // 40, the distances are 20, 10, 10, and above has to win.
    for (const auto& [left, above, corner] : {std::tuple{50u, 20u, 30u}, std::tuple{20u, 50u, 30u}}) {
        // Row by row: above-left and above, then left and the pixel under test.
        const Surface image{2, 2, {grey(corner), grey(above), grey(left), grey(200)}};
        Surface read;
        ASSERT_TRUE(decode_png(png_of(image, false, {4}), read));
        EXPECT_EQ(read.pixels, image.pixels) << "left " << left << ", above " << above << ", above-left " << corner;
    }
}

// ---- Damage --------------------------------------------------------------------------

// A 4 x 3 RGBA PNG built from parts, each of which a case may replace.
struct Parts {
    Bytes sig = signature();
    Bytes ihdr = header(4, 3);
    // Kept uncompressed until build(), so a case that changes the rows still gets a valid zlib
    // stream and a correct CRC, and the reader has to find the fault in the rows. One row is 1 + 4
    // * 4 = 17 bytes, all three are 51.
    Bytes rows = filtered_rows(pattern(4, 3, true), true, {0});
    // Further chunks, placed between IHDR and IDAT, and between IDAT and IEND.
    std::vector<std::pair<std::string, Bytes>> before_data, after_data;
    bool end = true;
    // Lengths and CRCs are computed here from the parts as they stand, so the damage a case does
    // to a part is not masked by a failed CRC.
    Bytes build() const {
        Bytes out = sig;
        chunk(out, "IHDR", ihdr);
        for (const auto& [type, data] : before_data) chunk(out, type.c_str(), data);
        chunk(out, "IDAT", deflate(rows));
        for (const auto& [type, data] : after_data) chunk(out, type.c_str(), data);
        if (end) chunk(out, "IEND", {});
        return out;
    }
};

struct BadCase {
    const char* name;
    // A function and not the bytes, so the file is built when its test runs and not while the
    // cases are being listed.
    std::function<Bytes()> make;
};

class PngRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(PngRefuses, LeavingTheImageEmpty) {
    // Starts out as a valid white pixel: a reader that returned false but left its output alone
    // would fail the checks below.
    Surface read{1, 1, {0xFFFFFFFFu}};
    EXPECT_FALSE(decode_png(GetParam().make(), read));
    EXPECT_EQ(read.width, 0);
    EXPECT_EQ(read.height, 0);
    EXPECT_TRUE(read.pixels.empty());
}

// Builds the good file with one change. The Parts are new on each call, so cases cannot affect one
// another.
Bytes with(std::function<void(Parts&)> change) {
    Parts p;
    change(p);
    return p.build();
}

// The first `keep` bytes of the good file. The minimum keeps resize from padding with zeros when
// `keep` is past the end.
Bytes cut(std::size_t keep) {
    Bytes b = Parts{}.build();
    b.resize(std::min(keep, b.size()));
    return b;
}

// The offsets follow from the layout: the signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 +
// 4 = 25, so the IDAT chunk starts at 33 and its data at 41. In the rows, 17 bytes are one row,
// and rows[17] is the filter byte of the second. Each case spoils one thing and leaves the rest
// valid, so that it is refused for that reason.
INSTANTIATE_TEST_SUITE_P(
    Damage, PngRefuses,
    ::testing::Values(
        BadCase{"nothing", [] { return Bytes{}; }},
        BadCase{"another_signature", [] { return with([](Parts& p) { p.sig[1] = 'J'; }); }},
        BadCase{"cut_in_the_signature", [] { return cut(5); }},
        BadCase{"cut_in_the_header", [] { return cut(20); }},
        BadCase{"cut_in_the_data", [] { return cut(8 + 25 + 20); }},
        BadCase{"cut_before_the_end", [] { return with([](Parts& p) { p.end = false; }); }},
        BadCase{"a_flipped_bit", [] {
                    Bytes b = Parts{}.build();
                    // Byte 43, the third of the compressed data, behind the two bytes of zlib
                    // header.
                    b[8 + 25 + 10] ^= 0x04;  // in the image data, under its CRC
                    return b;
                }},
        BadCase{"a_wrong_crc", [] {
                    Bytes b = Parts{}.build();
                    // Byte 29, the first of the CRC: 8 of signature, 4 of length, 4 of type, 13 of
                    // data.
                    b[8 + 8 + 13] ^= 0x01;  // the header chunk's CRC, the header itself intact
                    return b;
                }},
        BadCase{"a_length_past_the_file", [] {
                    Bytes b = Parts{}.build();
                    // The top byte of the length, which becomes at least 0x7F000000: far past the
                    // end of the file, yet still positive as a signed 32-bit number.
                    b[8 + 25] = 0x7F;  // the IDAT chunk's length
                    return b;
                }},
        BadCase{"a_length_beyond_two_gigabytes", [] {
                    Bytes b = Parts{}.build();
                    // Now the length has its top bit set and would turn negative in a signed
                    // 32-bit variable, so a plain comparison with the file's size could let it
                    // through.
                    b[8 + 25] = 0xFF;
                    return b;
                }},
        BadCase{"16_bit_samples", [] { return with([](Parts& p) { p.ihdr = header(4, 3, 16); }); }},
        BadCase{"palette_colours", [] { return with([](Parts& p) { p.ihdr = header(4, 3, 8, 3); }); }},
        BadCase{"grey", [] { return with([](Parts& p) { p.ihdr = header(4, 3, 8, 0); }); }},
        BadCase{"interlaced", [] { return with([](Parts& p) { p.ihdr = header(4, 3, 8, 6, 1); }); }},
        BadCase{"no_width", [] { return with([](Parts& p) { p.ihdr = header(0, 3); }); }},
        BadCase{"wider_than_allowed", [] { return with([](Parts& p) { p.ihdr = header(kMaxPngSide + 1, 3); }); }},
        BadCase{"taller_than_allowed", [] { return with([](Parts& p) { p.ihdr = header(4, 0x80000000u); }); }},
        BadCase{"a_short_header", [] { return with([](Parts& p) { p.ihdr.pop_back(); }); }},
        BadCase{"a_row_missing", [] { return with([](Parts& p) { p.rows.resize(p.rows.size() - 17); }); }},
        BadCase{"a_byte_missing", [] { return with([](Parts& p) { p.rows.pop_back(); }); }},
        BadCase{"a_row_too_many", [] { return with([](Parts& p) { p.rows.resize(p.rows.size() + 17, 0); }); }},
        BadCase{"an_unknown_filter", [] { return with([](Parts& p) { p.rows[17] = 5; }); }},
        BadCase{"data_before_the_header", [] {
                    // Put together by hand, since Parts writes the header first.
                    Bytes out = signature();
                    chunk(out, "IDAT", deflate(Parts{}.rows));
                    chunk(out, "IHDR", header(4, 3));
                    chunk(out, "IEND", {});
                    return out;
                }},
        BadCase{"two_headers", [] { return with([](Parts& p) { p.before_data.push_back({"IHDR", header(4, 3)}); }); }},
        BadCase{"an_unknown_critical_chunk", [] { return with([](Parts& p) { p.before_data.push_back({"ZZZZ", {1}}); }); }},
        BadCase{"data_split_by_another_chunk", [] {
                    return with([](Parts& p) {
                        p.after_data.push_back({"tEXt", {'a', 0, 'b'}});
                        // Empty, so the image data is already complete in the first IDAT. What is
                        // left to refuse is that the IDAT chunks do not follow one another
                        // directly.
                        p.after_data.push_back({"IDAT", {}});
                    });
                }},
        BadCase{"a_second_stream_behind_the_first", [] {
                    // The two IDAT chunks are adjacent and the first stream alone holds the whole
                    // image; the surplus behind its end is the fault.
                    return with([](Parts& p) { p.after_data.push_back({"IDAT", deflate({0})}); });
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngReadsToo, AncillaryChunksAndASuggestedPalette) {
    const Bytes png = with([](Parts& p) {
        // A palette may accompany RGBA pixels as a mere suggestion, so the reader has to pass over
        // it although PLTE is a critical chunk. The lower-case first letter of tEXt and tIME marks
        // those as free to ignore.
        p.before_data.push_back({"PLTE", {1, 2, 3}});
        p.before_data.push_back({"tEXt", {'k', 0, 'v'}});
        p.after_data.push_back({"tIME", Bytes(7, 1)});
    });
    Surface read;
    ASSERT_TRUE(decode_png(png, read));
    EXPECT_EQ(read.pixels, pattern(4, 3, true).pixels);
}

// ---- The committed icons -------------------------------------------------------------

constexpr uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                   0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The parameter is the side of the icon in pixels, which also names its folder.
class DesktopIcon : public ::testing::TestWithParam<int> {};

TEST_P(DesktopIcon, IsTheTileInTheSixteenColours) {
    const int n = GetParam();
    const std::string file = "res/icons/" + std::to_string(n) + "x" + std::to_string(n) + "/tanrok.png";
    Surface icon;
    ASSERT_TRUE(decode_png(read_source(file), icon)) << file;
    ASSERT_EQ(icon.width, n);
    ASSERT_EQ(icon.height, n);
    // The tile's box (its face and its band down-right) and the red glyph's box.
    int opaque = 0, red = 0;
    // The boxes start inside out, so the first pixel found sets all four sides. If none were
    // found, the right side would stay at -1 and the checks below fail.
    int left = n, top = n, right = -1, bottom = -1, red_left = n, red_top = n, red_right = -1, red_bottom = -1;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint32_t p = icon.row(y)[x], alpha = p >> 24;
            // An edge pixel blended with its surroundings would have an alpha in between and a
            // colour off the palette; neither is allowed.
            ASSERT_TRUE(alpha == 0 || alpha == 0xFF) << "a pixel of alpha " << alpha;
            if (alpha == 0) continue;
            ASSERT_NE(std::find(std::begin(kPalette), std::end(kPalette), p & 0xFFFFFF), std::end(kPalette))
                << std::hex << p << " is none of the 16 colours";
            ++opaque;
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            if ((p & 0xFFFFFF) != 0xFF0000) continue;
            ++red;
            red_left = std::min(red_left, x), red_top = std::min(red_top, y);
            red_right = std::max(red_right, x), red_bottom = std::max(red_bottom, y);
        }
    // For 16 pixels this asks for 129 to 255 opaque ones, and the next check for at least 13 red
    // ones.
    EXPECT_GT(opaque, n * n / 2) << "the tile fills most of the square";
    EXPECT_LT(opaque, n * n) << "the corners around it are clear";
    EXPECT_GT(red, n * n / 20);
    // The glyph lies on the face, inside its outline, clear of the band (an eighth
    // of the size), and about as wide as it is high, in its middle.
    const int band = n / 8;
    EXPECT_GT(red_left, left);
    EXPECT_GT(red_top, top);
    // `right` includes the band, so the face ends at right - band. At 16 pixels the band is 2
    // wide.
    EXPECT_LT(red_right, right - band);
    EXPECT_LT(red_bottom, bottom - band);
    // Compares sums of opposite sides, twice the centres, to avoid halves. The tolerance is
    // doubled likewise: 2 at 16 pixels allows the glyph to sit one pixel off centre, 10 at 256
    // allows five.
    EXPECT_NEAR(red_left + red_right, left + right - band, 2 + n / 32) << "centred across the face";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesktopIcon, ::testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const auto& info) { return "px" + std::to_string(info.param); });

// The class icon's two images and the desktop PNGs of their sizes are one drawing.
TEST(DesktopIcon, SmallSizesAreTheImagesOfTheProgramsIcon) {
    const Bytes ico = read_source("res/tanrok.ico");
    // Room for the 6-byte header and two directory entries of 16 bytes, so the reads of both
    // entries stay inside the file.
    ASSERT_GE(ico.size(), 6u + 2 * 16);
    const int count = ico[4] | (ico[5] << 8);
    int compared = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = ico.data() + 6 + 16 * i;
        // Unlike PNG, .ico numbers have their lowest byte first. The top byte is made unsigned
        // before its shift, as 24 places would push it into an int's sign bit.
        const uint32_t bytes = e[8] | (e[9] << 8) | (e[10] << 16) | (uint32_t(e[11]) << 24);
        const uint32_t offset = e[12] | (e[13] << 8) | (e[14] << 16) | (uint32_t(e[15]) << 24);
        // Added as size_t, so a large offset and size do not wrap round in 32 bits and pass the
        // check.
        ASSERT_LE(std::size_t(offset) + bytes, ico.size());
        Surface image;
        ASSERT_TRUE(platform::decode_icon_image({ico.data() + offset, bytes}, image));
        // The image's own size picks the PNG to compare with, so the order of the entries in the
        // .ico does not matter.
        const std::string file = "res/icons/" + std::to_string(image.width) + "x" + std::to_string(image.height) + "/tanrok.png";
        Surface png;
        ASSERT_TRUE(decode_png(read_source(file), png)) << file;
        ASSERT_EQ(png.width, image.width);
        ASSERT_EQ(png.height, image.height);
        for (std::size_t k = 0; k < png.pixels.size(); ++k) {
            const uint32_t a = image.pixels[k], b = png.pixels[k];
            // The colour is compared just where the pixel shows; under a transparent one the two
            // files may differ.
            ASSERT_EQ(a >> 24, b >> 24) << file << " pixel " << k << ": transparency";
            if (a >> 24) {
                ASSERT_EQ(a & 0xFFFFFF, b & 0xFFFFFF) << file << " pixel " << k;
            }
        }
        ++compared;
    }
    // Guards against a loop that compared nothing, and against an image added to the .ico without
    // a look at this test.
    EXPECT_EQ(compared, 2);
}

TEST(DesktopIcon, TheHostCarriesTheCommitted128PixelFile) {
    const Bytes committed = read_source("res/icons/128x128/tanrok.png");
    // Without this check, a missing file and an empty linked icon would compare as equal.
    ASSERT_FALSE(committed.empty());
    const std::span<const uint8_t> linked = desktop_icon_png();
    // Byte for byte, so an icon changed in the source folder but not linked in again is noticed
    // even if its picture is the same.
    EXPECT_EQ(Bytes(linked.begin(), linked.end()), committed);
    Surface icon;
    ASSERT_TRUE(decode_png(linked, icon));
    EXPECT_EQ(icon.width, 128);
}

}  // namespace
}  // namespace tanrok::host::sdl
