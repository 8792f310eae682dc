// The .res image: a script of our own compiled by windres and parsed back (ids,
// type names in any case, string names, languages, bitmaps and icons decoded from
// it), damaged images refused, and the program's own image when it has been built.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/testing.h"
#include "tests/platform_services/support.h"

namespace tp = tanrok::platform;
namespace tt = tanrok::test;

namespace {

// Builds a 16-colour icon whose palette, pixels and mask are all computed from the seed, so two
// icons with different seeds cannot be mistaken for each other when decoded.
tt::IconImage icon_of_size(int size, int seed) {
    tt::IconImage image;
    image.size = size;
    // Grey steps shifted by the seed: with seed 1, entry 0 is 0x030507 and entry 15 is 0xF0F0F0 +
    // 0x030507 = 0xF3F5F7.
    for (int i = 0; i < 16; ++i) image.palette.push_back(static_cast<uint32_t>((i * 0x101010 + seed * 0x030507) & 0xFFFFFF));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The remainder keeps the index inside the palette: x 5, y 2, seed 1 gives 18 % 16 =
            // 2.
            image.pixels.push_back(static_cast<uint32_t>((x * 3 + y + seed) % 16));
            // A 1 marks a transparent pixel: with seed 1, x 2 and y 3 give 7 % 7 = 0, so that
            // pixel is masked, while the whole of row 0 is opaque.
            image.mask.push_back((x * y + seed) % 7 == 0 ? 1 : 0);
        }
    }
    return image;
}

// The pixels a correct decoder must produce. A masked pixel gets alpha 0 but keeps its palette
// colour, so the comparison covers the colour under the mask too; index 1 of the seed 1 icon is
// 0xFF131517 when opaque.
std::vector<uint32_t> argb_of(const tt::IconImage& image) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        out.push_back((image.mask[i] ? 0u : 0xFF000000u) | image.palette[image.pixels[i]]);
    }
    return out;
}

// Compiles a small script for each test and installs the result as the module's resources. The
// source bytes and colours stay in the members, so the tests compare what they load with what went
// in.
class ResourceImage : public testing::Test {
protected:
    void SetUp() override {
        std::vector<uint32_t> palette;
        std::vector<uint32_t> indices;
        // Multiples small enough that no byte carries into the next: entry 15 is 0x96A5B4.
        for (int i = 0; i < 16; ++i) palette.push_back(static_cast<uint32_t>(0x0A0B0C * i));
        // The indices run 0, 5, 10, 15, 4 and so on. As 5 and 16 share no factor, the first
        // sixteen pixels already use every palette entry.
        for (int i = 0; i < 7 * 5; ++i) indices.push_back(static_cast<uint32_t>((i * 5) % 16));
        for (uint32_t i : indices) bitmap_colours.push_back(palette[i]);
        // Seven pixels at 4 bits fill three and a half bytes, and a DIB row is padded to four, so
        // a decoder that ignored the padding would get the pixels wrong.
        dib = tt::make_dib(7, 5, 4, false, palette, indices);
        // The resource compiler drops the file header of a .bmp, so the stored resource is
        // compared with dib and not with this file.
        tt::write_bytes(dir.path() / "a.bmp", tt::make_bmp_file(dib));
        wave_a = tt::make_wave(8000, 1, 8, {128, 130, 140, 120, 128});
        wave_b = tt::make_wave(22050, 2, 16, {100, -100, 2000, -2000});
        tt::write_bytes(dir.path() / "a.wav", wave_a);
        tt::write_bytes(dir.path() / "b.wav", wave_b);
        tt::write_bytes(dir.path() / "c.bin", {1, 2, 3});
        small_icon = icon_of_size(16, 1);
        large_icon = icon_of_size(32, 2);
        // The large image goes first, so a lookup for 16 pixels that simply took the first image
        // would be caught.
        tt::write_bytes(dir.path() / "a.ico", tt::make_ico({large_icon, small_icon}));
        image = tt::compile_rc(dir.path(), R"(
LANGUAGE 0x11, 0x01
200 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New", 40002
    END
END
LANGUAGE 0, 0
112 BITMAP "a.bmp"
109 WAVE "a.wav"
110 wave "b.wav"
MyData RCDATA "c.bin"
103 ICON "a.ico"
)");
        // A fatal failure in SetUp makes the test body be skipped, so no test runs against an
        // empty image.
        ASSERT_FALSE(image.empty()) << "windres failed";
        tp::set_module_resources(image);
    }
    // The resources belong to the process and not to the fixture, so they are taken away before
    // the members go.
    void TearDown() override { tp::set_module_resources({}); }

    tt::TempDir dir;
    std::vector<uint8_t> dib;
    std::vector<uint32_t> bitmap_colours;
    std::vector<uint8_t> wave_a, wave_b;
    tt::IconImage small_icon, large_icon;
    std::vector<uint8_t> image;
};

// Takes the normal route of find, load and size, and copies the bytes out. Not found and not
// loaded both give an empty vector, which is why the tests check FindResourceW itself where a
// resource must be absent.
std::vector<uint8_t> loaded_bytes(LPCWSTR name, LPCWSTR type) {
    HINSTANCE module = tp::module_instance();
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr) return {};
    const auto* p = static_cast<const uint8_t*>(LoadResource(module, found));
    if (p == nullptr) return {};
    std::vector<uint8_t> out(SizeofResource(module, found));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = p[i];
    return out;
}

TEST_F(ResourceImage, FindsResourcesByIdTypeNameAndStringWhateverTheLanguage) {
    struct Case {
        const char* what;
        LPCWSTR name;
        LPCWSTR type;
        const std::vector<uint8_t>* bytes;  // nullptr: not found
    };
    const std::vector<uint8_t> rcdata = {1, 2, 3};
    // "#112" is the text form of id 112, and a malformed number after the # must find nothing
    // rather than the digits read so far. "WAV" and "WAVES" would match if type names were
    // compared by prefix only.
    const Case cases[] = {
        {"bitmap by id", MAKEINTRESOURCEW(112), RT_BITMAP, &dib},
        {"bitmap by #id", u"#112", RT_BITMAP, &dib},
        {"wave by type name", MAKEINTRESOURCEW(109), u"WAVE", &wave_a},
        {"wave by lower-case type name", MAKEINTRESOURCEW(109), u"wave", &wave_a},
        {"type written in lower case", MAKEINTRESOURCEW(110), u"Wave", &wave_b},
        {"string name in another case", u"MYDATA", RT_RCDATA, &rcdata},
        {"string name as written", u"MyData", RT_RCDATA, &rcdata},
        {"wrong type", MAKEINTRESOURCEW(112), RT_RCDATA, nullptr},
        {"wrong id", MAKEINTRESOURCEW(113), RT_BITMAP, nullptr},
        {"type name that is not there", MAKEINTRESOURCEW(109), u"WAV", nullptr},
        {"longer type name", MAKEINTRESOURCEW(109), u"WAVES", nullptr},
        {"bad #id", u"#1x2", RT_BITMAP, nullptr},
        {"empty #id", u"#", RT_BITMAP, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = loaded_bytes(c.name, c.type);
        if (c.bytes == nullptr) {
            EXPECT_EQ(FindResourceW(tp::module_instance(), c.name, c.type), nullptr);
        } else {
            EXPECT_EQ(bytes, *c.bytes);
        }
    }
    // The menu is Japanese, and found by its id alone.
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(200), RT_MENU), nullptr);
    // A null module stands for the program itself, as the line above uses it; a handle that is not
    // the program's finds nothing.
    EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(uintptr_t{0x5000}), MAKEINTRESOURCEW(112), RT_BITMAP), nullptr);
}

TEST_F(ResourceImage, LoadedBytesStayPutAndKnowTheirId) {
    HRSRC found = FindResourceW(tp::module_instance(), MAKEINTRESOURCEW(110), u"WAVE");
    const void* first = LoadResource(tp::module_instance(), found);
    // Callers may keep the pointer: loading again gives the same address, and the id lookup below
    // depends on that address.
    EXPECT_EQ(LoadResource(tp::module_instance(), found), first);
    EXPECT_EQ(tp::resource_id_of(first), 110);
    // The id is known for the exact start of a resource only, so one byte further in gives -1, as
    // null does.
    EXPECT_EQ(tp::resource_id_of(static_cast<const uint8_t*>(first) + 1), -1);
    EXPECT_EQ(tp::resource_id_of(nullptr), -1);
    // The address of a local variable is no handle that a lookup returned, and must be turned
    // down.
    EXPECT_EQ(LoadResource(tp::module_instance(), reinterpret_cast<HRSRC>(&found)), nullptr);
    EXPECT_EQ(SizeofResource(tp::module_instance(), nullptr), 0u);
}

TEST_F(ResourceImage, BitmapsAndIconsDecodeFromTheImage) {
    HBITMAP bitmap = LoadBitmapW(tp::module_instance(), MAKEINTRESOURCEW(112));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(tp::bitmap_surface(bitmap)->pixels, bitmap_colours);
    EXPECT_TRUE(DeleteObject(bitmap));
    // Id 109 exists, but as a wave: the type has to match as well as the id.
    EXPECT_EQ(LoadBitmapW(tp::module_instance(), MAKEINTRESOURCEW(109)), nullptr);

    HANDLE icon = LoadImageW(tp::module_instance(), MAKEINTRESOURCEW(103), IMAGE_ICON, 16, 16, 0);
    ASSERT_NE(icon, nullptr);
    tp::Surface argb;
    ASSERT_TRUE(tp::icon_pixels(static_cast<HICON>(icon), argb));
    EXPECT_EQ(argb.width, 16);
    EXPECT_EQ(argb.pixels, argb_of(small_icon));

    ASSERT_TRUE(tp::icon_image(103, 0, argb));  // the largest, for the desktop window
    EXPECT_EQ(argb.width, 32);
    EXPECT_EQ(argb.pixels, argb_of(large_icon));
    // There is no 20-pixel image, and the 16-pixel one is chosen over the 32-pixel one.
    ASSERT_TRUE(tp::icon_image(103, 20, argb));
    EXPECT_EQ(argb.width, 16);
    EXPECT_FALSE(tp::icon_image(104, 16, argb));
    EXPECT_EQ(LoadImageW(tp::module_instance(), MAKEINTRESOURCEW(112), IMAGE_ICON, 16, 16, 0), nullptr);
}

// Nothing can destroy an icon, and a program started again in the same process
// loads its icon again each time: far more loads than the pool has icons must all
// succeed, each image giving one icon whatever the number of loads.
TEST_F(ResourceImage, AnIconLoadedAgainAndAgainIsOneIconPerImage) {
    // One id holds two images, so the two sizes must give two handles, and each later load must
    // return the handle of its own size.
    HANDLE small = LoadImageW(tp::module_instance(), MAKEINTRESOURCEW(103), IMAGE_ICON, 16, 16, 0);
    HANDLE large = LoadImageW(tp::module_instance(), MAKEINTRESOURCEW(103), IMAGE_ICON, 32, 32, 0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    // Two loads in each round make eight times as many loads as there are slots, so a load that
    // took a new slot each time would run out.
    for (int run = 0; run < 4 * tp::kIconSlots; ++run) {
        SCOPED_TRACE(testing::Message() << "load " << run);
        EXPECT_EQ(LoadImageW(tp::module_instance(), MAKEINTRESOURCEW(103), IMAGE_ICON, 16, 16, 0), small);
        EXPECT_EQ(LoadImageW(tp::module_instance(), MAKEINTRESOURCEW(103), IMAGE_ICON, 32, 32, 0), large);
    }
    // Decoded after the loop, to show that the repeated loads did not overwrite either icon's
    // pixels.
    tp::Surface argb;
    ASSERT_TRUE(tp::icon_pixels(static_cast<HICON>(small), argb));
    EXPECT_EQ(argb.pixels, argb_of(small_icon));
    ASSERT_TRUE(tp::icon_pixels(static_cast<HICON>(large), argb));
    EXPECT_EQ(argb.pixels, argb_of(large_icon));
}

TEST_F(ResourceImage, DamagedImagesAreRefusedWithoutReadingPastTheirEnd) {
    std::vector<tp::ResourceEntry> entries;
    ASSERT_TRUE(tp::parse_resource_image(image, entries));
    ASSERT_EQ(entries.size(), 8u);  // menu, bitmap, two waves, data, an icon group and its two images
    // Every prefix either fails or holds only entries that lie wholly inside it.
    for (std::size_t n = 0; n < image.size(); ++n) {
        std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
        if (tp::parse_resource_image(cut, entries)) {
            for (const auto& e : entries) {
                // An entry's data points into the buffer that was parsed, so the bound is the end
                // of the cut copy, not of the full image.
                EXPECT_LE(e.data + e.size, cut.data() + cut.size()) << n;
            }
        }
    }
    struct Case {
        const char* what;
        std::size_t at;  // offset in the second entry's header
        // Written over the four bytes at that offset, except for the type name case, which fills
        // the header instead.
        uint32_t value;
    };
    const Case cases[] = {
        {"data size past the end", 0, 0x7FFFFFF0},
        {"header size too small", 4, 8},
        {"header size past the end", 4, 0xFFFFFF00},
        {"header size not aligned", 4, 34},
        {"type name without terminator", 8, 0x00410041},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = image;
        const std::size_t second = 32;  // after the empty first entry
        if (c.at == 8) {
            // Fill the whole header after the sizes with letters: no terminator.
            const uint32_t header = bad[second + 4] | (bad[second + 5] << 8);
            // The second header starts at an even offset, so 0x41 followed by 0 makes a run of
            // UTF-16 letters that reaches the header's end without a zero unit.
            for (std::size_t i = second + 8; i < second + header; ++i) bad[i] = (i % 2 == 0) ? 0x41 : 0;
        } else {
            // Lowest byte first, as the format stores its sizes: 0x7FFFFFF0 becomes F0 FF FF 7F.
            for (int i = 0; i < 4; ++i) bad[second + c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        }
        EXPECT_FALSE(tp::parse_resource_image(bad, entries));
        // Installing the damaged image must not leave part of it usable: even the bitmap, which
        // exists in the good image, is not found.
        tp::set_module_resources(bad);
        EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(112), RT_BITMAP), nullptr);
    }
}

// Runs without the fixture on the image the build produced, so it installs and clears the module
// resources itself. Ids are checked by loading them the way a program would, which also proves
// that their contents decode.
TEST(ProgramResources, TheBuiltImageHoldsEverythingTheProgramLoads) {
    const std::filesystem::path res = TANROK_RES_IMAGE;
    if (!std::filesystem::exists(res)) {
        GTEST_SKIP() << "res/tanrok.res is not built (the art files are missing)";
    }
    const auto image = tt::read_bytes(res);
    tp::set_module_resources(image);
    HINSTANCE module = tp::module_instance();
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(102), RT_MENU), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(105), RT_DIALOG), nullptr);
    for (int id : {109, 110, 111}) {
        HRSRC wave = FindResourceW(module, MAKEINTRESOURCEW(id), u"WAVE");
        ASSERT_NE(wave, nullptr) << id;
        const auto* bytes = static_cast<const char*>(LoadResource(module, wave));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(bytes, 4), "RIFF");
        EXPECT_EQ(tp::resource_id_of(bytes), id);
    }
    for (int id : {112, 113}) {
        HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
        ASSERT_NE(bitmap, nullptr) << id;
        EXPECT_GT(tp::bitmap_surface(bitmap)->width, 0);
        DeleteObject(bitmap);
    }
    HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(103), IMAGE_ICON, 16, 16, 0);
    ASSERT_NE(icon, nullptr);
    tp::Surface argb;
    ASSERT_TRUE(tp::icon_pixels(static_cast<HICON>(icon), argb));
    EXPECT_EQ(argb.width, 16);
    EXPECT_EQ(argb.height, 16);
    tp::set_module_resources({});
}

}  // namespace
