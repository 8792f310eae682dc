// Checks of the program's icon files: the .ico directory with its two 16-colour
// images as the class and the window load them, the desktop PNGs at the sizes
// their folders name, and the desktop entry that puts the game in a menu.
#include <gtest/gtest.h>

#include <sstream>
#include <ostream>
#include <string>

#include "tests/res/res_files.h"

namespace {

using namespace res_files;

// Reads committed icon files as raw bytes and checks fields at fixed offsets, with size assertions
// ahead of the direct indexing. In the .ico check, entry() decodes a directory record, and that
// record's offset leads on to the bitmap header, palette, colour image and mask. The PNG check
// runs once per listed size and looks at the signature and first chunk, while the desktop check
// splits key=value lines. A file that cannot be opened arrives as an empty byte vector, so it
// fails the size assertion first.
struct IconEntry {
  int width, height, colours, planes, bits;
  std::uint32_t bytes, offset;
};

// Records are 16 bytes each after a 6-byte header, so record 1 starts at 22. Width and height are
// single bytes in which 0 stands for 256. The b[at] reads are unchecked, so the caller must first
// make sure the record lies inside the file.
IconEntry entry(const Bytes& b, int i) {
  const std::size_t at = 6 + 16 * std::size_t(i);
  return {b[at] ? b[at] : 256, b[at + 1] ? b[at + 1] : 256, b[at + 2], int(le16(b, at + 4)),
          int(le16(b, at + 6)), le32(b, at + 8), le32(b, at + 12)};
}

TEST(Icon, HoldsA32AndA16PixelImageOf16Colours) {
  const Bytes b = read_file("res/tanrok.ico");
  ASSERT_GE(b.size(), 6u + 32u) << "res/tanrok.ico is missing or truncated";
  EXPECT_EQ(le16(b, 0), 0u) << "reserved";
  EXPECT_EQ(le16(b, 2), 1u) << "type icon";
  ASSERT_EQ(le16(b, 4), 2u) << "image count";
  const int sizes[] = {32, 16};
  for (int i = 0; i < 2; ++i) {
    const IconEntry e = entry(b, i);
    const int n = sizes[i];
    SCOPED_TRACE("image " + std::to_string(n));
    EXPECT_EQ(e.width, n);
    EXPECT_EQ(e.height, n);
    EXPECT_EQ(e.colours, 16);
    EXPECT_EQ(e.planes, 1);
    EXPECT_EQ(e.bits, 4);
    // Rows are padded to 4 bytes. For n = 32 a colour row is 128 bits or 16 bytes, 512 in total,
    // and the mask takes 32 * 4 = 128. For n = 16 the mask row's 16 bits still take 4 bytes.
    const std::size_t xor_bytes = ((std::size_t(n) * 4 + 31) / 32) * 4 * std::size_t(n);
    const std::size_t and_bytes = ((std::size_t(n) + 31) / 32) * 4 * std::size_t(n);
    // Header, 16 four-byte palette entries and both images give 744 bytes for n = 32 and 296 for n
    // = 16. With the bounds check after it, this keeps the palette and mask reads below inside b.
    ASSERT_EQ(e.bytes, 40u + 64u + xor_bytes + and_bytes);
    ASSERT_LE(std::size_t(e.offset) + e.bytes, b.size()) << "image lies outside the file";
    const std::size_t h = e.offset;
    EXPECT_EQ(le32(b, h), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(le32s(b, h + 4), n);
    EXPECT_EQ(le32s(b, h + 8), 2 * n) << "height counts the XOR image and the AND mask";
    EXPECT_EQ(le16(b, h + 12), 1u);
    EXPECT_EQ(le16(b, h + 14), 4u);
    EXPECT_EQ(le32(b, h + 16), 0u) << "uncompressed";
    // Each palette entry is stored blue, green, red, then a fourth byte that is not checked.
    for (std::size_t c = 0; c < 16; ++c) {
      EXPECT_EQ(b[h + 40 + 4 * c + 2], kStandardPalette[c].r) << "palette entry " << c;
      EXPECT_EQ(b[h + 40 + 4 * c + 1], kStandardPalette[c].g) << "palette entry " << c;
      EXPECT_EQ(b[h + 40 + 4 * c + 0], kStandardPalette[c].b) << "palette entry " << c;
    }
    // The tile must show: some pixels opaque, the corners around it transparent.
    int opaque = 0;
    const std::size_t mask = h + 40 + 64 + xor_bytes, stride = ((std::size_t(n) + 31) / 32) * 4;
    // A set mask bit means transparent, and the leftmost pixel is the high bit: x = 10 tests 0x20
    // in byte 1. Row order does not matter to a plain count.
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        opaque += !(b[mask + stride * std::size_t(y) + std::size_t(x) / 8] & (0x80 >> (x % 8)));
    EXPECT_GT(opaque, n * n / 2);
    EXPECT_LT(opaque, n * n);
  }
}

struct PngCase {
  const char* file;
  std::uint32_t size;
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.file; }

class DesktopPng : public ::testing::TestWithParam<PngCase> {};

TEST_P(DesktopPng, IsAPngOfItsFoldersSize) {
  const Bytes b = read_file(GetParam().file);
  // 33 bytes are the 8-byte signature plus a whole IHDR chunk: length, type, 13 data bytes and
  // checksum.
  ASSERT_GE(b.size(), 33u) << GetParam().file << " is missing";
  const unsigned char sig[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(b[i], sig[i]);
  EXPECT_EQ(tag(b, 12), "IHDR");
  // PNG integers are big-endian, so le32 would misread them: 00 00 01 00 is 256 here.
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
  };
  EXPECT_EQ(be32(16), GetParam().size);
  EXPECT_EQ(be32(20), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesktopPng,
                         ::testing::Values(PngCase{"res/icons/16x16/tanrok.png", 16},
                                           PngCase{"res/icons/24x24/tanrok.png", 24},
                                           PngCase{"res/icons/32x32/tanrok.png", 32},
                                           PngCase{"res/icons/48x48/tanrok.png", 48},
                                           PngCase{"res/icons/64x64/tanrok.png", 64},
                                           PngCase{"res/icons/128x128/tanrok.png", 128},
                                           PngCase{"res/icons/256x256/tanrok.png", 256}),
                         [](const auto& info) { return "px" + std::to_string(info.param.size); });

TEST(DesktopEntry, LaunchesTanrokFromTheGamesMenu) {
  const Bytes b = read_file("res/io.github.tanrok.Tanrok.desktop");
  ASSERT_FALSE(b.empty()) << "res/io.github.tanrok.Tanrok.desktop is missing";
  std::istringstream in(std::string(b.begin(), b.end()));
  std::string line, first;
  std::getline(in, first);
  EXPECT_EQ(first, "[Desktop Entry]");
  std::string name, exec, icon, type, categories, window_class;
  // Lines without '=' are skipped, and the split is at the first '=', so a value may contain more.
  // Nothing is trimmed, a repeated key keeps its last value, and an absent key stays empty and
  // fails its comparison.
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "Name") name = value;
    if (key == "Exec") exec = value;
    if (key == "Icon") icon = value;
    if (key == "Type") type = value;
    if (key == "Categories") categories = value;
    if (key == "StartupWMClass") window_class = value;
  }
  EXPECT_EQ(type, "Application");
  EXPECT_EQ(name, "Tanrok");
  EXPECT_EQ(exec, "tanrok");
  EXPECT_EQ(icon, "tanrok");
  EXPECT_EQ(categories, "Game;BoardGame;");
  // The class the desktop host gives its window under X11.
  EXPECT_EQ(window_class, "tanrok");
}

}  // namespace
