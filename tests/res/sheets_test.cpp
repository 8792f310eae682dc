// Checks of the two committed bitmap sheets: their file format and palette, and
// every fixed rule of their layout that the painting code relies on (frames,
// unused pixels, region colours, the tile shape, the highlight and the mask).
#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "tests/res/res_files.h"

namespace {

using namespace res_files;

// Checks two 4-bit bitmaps at two levels. The parameterised format test looks at raw header,
// palette and size bytes, while the panel and tile fixtures decode their sheet to palette indices
// before each test, which then asks for pixels by position. Panel tests are driven by one table of
// regions, and tile tests by predicates that divide a 40 by 50 image into face, side band and
// uncovered corners. Sheet::at does no range check, so the fixtures insist on the exact sheet size
// before a test body may run.
struct SheetFormatCase {
  const char* file;
  int width;
  int height;
};

void PrintTo(const SheetFormatCase& c, std::ostream* os) { *os << c.file; }

class SheetFormat : public ::testing::TestWithParam<SheetFormatCase> {};

TEST_P(SheetFormat, IsBottomUpUncompressed4BitWithTheStandardPalette) {
  const SheetFormatCase& c = GetParam();
  const Bytes b = read_file(c.file);
  // 118 bytes cover the 14-byte file header, the 40-byte info header and 16 palette entries of 4
  // bytes, so the fixed-offset reads below stay in range.
  ASSERT_GE(b.size(), 118u) << c.file << " is missing or truncated";
  EXPECT_EQ(tag(b, 0).substr(0, 2), "BM");
  EXPECT_EQ(le32(b, 2), b.size()) << "file size field";
  EXPECT_EQ(le32(b, 14), 40u) << "BITMAPINFOHEADER";
  EXPECT_EQ(le32s(b, 18), c.width);
  EXPECT_EQ(le32s(b, 22), c.height) << "positive height: rows stored bottom-up";
  EXPECT_EQ(le16(b, 26), 1u) << "planes";
  EXPECT_EQ(le16(b, 28), 4u) << "bits per pixel";
  EXPECT_EQ(le32(b, 30), 0u) << "uncompressed";
  // In this header field 0 means the full count for the bit depth, which is 16 at 4 bits, so both
  // values describe the same palette.
  const std::uint32_t used = le32(b, 46);
  EXPECT_TRUE(used == 0 || used == 16) << "colours used " << used;
  EXPECT_EQ(le32(b, 10), 14u + 40u + 64u) << "pixels follow the 16 palette entries";
  for (std::size_t i = 0; i < 16; ++i) {
    const std::size_t at = 54 + 4 * i;
    ASSERT_LT(at + 3, b.size());
    EXPECT_EQ(b[at + 2], kStandardPalette[i].r) << "palette entry " << i;
    EXPECT_EQ(b[at + 1], kStandardPalette[i].g) << "palette entry " << i;
    EXPECT_EQ(b[at + 0], kStandardPalette[i].b) << "palette entry " << i;
  }
  // For the 450-pixel panel a row is 1800 bits, rounded up to 57 words or 228 bytes, so the file
  // must be 118 + 228 * 99 = 22690 bytes. The 360-pixel tile rows are 180 bytes and need no
  // padding.
  const std::size_t stride = ((std::size_t(c.width) * 4 + 31) / 32) * 4;
  EXPECT_EQ(b.size(), 118u + stride * std::size_t(c.height)) << "rows padded to 4 bytes";
}

// The test name drops "res/" and keeps five letters, giving "panel" and "tiles". A file added here
// needs a five-letter name to come out whole, and the names must stay distinct.
INSTANTIATE_TEST_SUITE_P(Sheets, SheetFormat,
                         ::testing::Values(SheetFormatCase{"res/panel.bmp", 450, 99},
                                           SheetFormatCase{"res/tiles.bmp", 360, 450}),
                         [](const auto& info) { return std::string(info.param.file).substr(4, 5); });

// ---- the panel sheet ----

struct Region {
  const char* name;
  // The interior only; the one-pixel black frame lies just outside these bounds.
  int x, y, w, h;
  bool glyph;  // lime on teal; otherwise plain teal
};

std::vector<Region> panel_regions() {
  std::vector<Region> r;
  static const char* digit_names[] = {"digit 0", "digit 1", "digit 2", "digit 3", "digit 4",
                                      "digit 5", "digit 6", "digit 7", "digit 8", "digit 9"};
  // The step of 38 is 36 pixels of interior plus a frame column on either side: digit 0 covers x 1
  // to 36 with frames at 0 and 37, and digit 1 starts at 39. Digit 9 ends at 378, so it shares
  // frame column 379 with the background region.
  for (int d = 0; d < 10; ++d) r.push_back({digit_names[d], 38 * d + 1, 1, 36, 39, true});
  r.push_back({"background", 380, 1, 69, 97, false});
  r.push_back({"tile-counter label", 1, 42, 112, 44, true});
  r.push_back({"time label", 115, 42, 90, 42, true});
  r.push_back({"title glyph 1", 206, 42, 52, 56, true});
  r.push_back({"title glyph 2", 259, 42, 41, 56, true});
  r.push_back({"title glyph 3", 301, 42, 50, 56, true});
  return r;
}

bool inside(const Region& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Grows the box by one pixel on each side and takes the interior away, which leaves a closed ring
// with its corners. The upper bounds are inclusive because r.x + r.w is already the first column
// past the interior.
bool on_frame(const Region& r, int x, int y) {
  const bool grown = x >= r.x - 1 && x <= r.x + r.w && y >= r.y - 1 && y <= r.y + r.h;
  return grown && !inside(r, x, y);
}

class PanelSheet : public ::testing::Test {
 protected:
  // A failed ASSERT here makes the framework skip the test body, so no test reads pixels from an
  // undecoded sheet.
  void SetUp() override {
    auto s = load_sheet("res/panel.bmp");
    ASSERT_TRUE(s.has_value()) << "res/panel.bmp does not decode";
    ASSERT_EQ(s->width, 450);
    ASSERT_EQ(s->height, 99);
    sheet = *s;
  }
  Sheet sheet;
};

TEST_F(PanelSheet, RegionsAreFramedInBlackAndEverythingElseIsWhite) {
  const auto regions = panel_regions();
  int wrong_frame = 0, wrong_unused = 0;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      bool in_region = false, framed = false;
      for (const Region& r : regions) {
        in_region = in_region || inside(r, x, y);
        framed = framed || on_frame(r, x, y);
      }
      // Interior pixels are left to the colour test. What remains is either frame or unused
      // ground, and a frame shared by two regions is simply framed twice.
      if (in_region) continue;
      if (framed && sheet.at(x, y) != kBlack) {
        // Only the first five wrong pixels are reported one by one; the counters still catch the
        // rest, so a badly damaged sheet does not flood the log.
        if (++wrong_frame <= 5) ADD_FAILURE() << "frame pixel (" << x << ", " << y << ") not black";
      }
      if (!framed && sheet.at(x, y) != kWhite) {
        if (++wrong_unused <= 5) ADD_FAILURE() << "unused pixel (" << x << ", " << y << ") not white";
      }
    }
  }
  EXPECT_EQ(wrong_frame, 0);
  EXPECT_EQ(wrong_unused, 0);
}

TEST_F(PanelSheet, RegionsHoldOnlyTheirColours) {
  for (const Region& r : panel_regions()) {
    int lime = 0, teal = 0, other = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        const auto c = sheet.at(x, y);
        lime += c == kLime;
        teal += c == kTeal;
        other += c != kLime && c != kTeal;
      }
    }
    EXPECT_EQ(other, 0) << r.name << " uses colours other than lime and teal";
    // A digit box has 36 * 39 = 1404 pixels, so more than 140 must be lime, and teal must still
    // outnumber them.
    if (r.glyph) {
      // A glyph fills a fair share of its box, and teal stays the ground.
      EXPECT_GT(lime, r.w * r.h / 10) << r.name << " has (almost) no glyph";
      EXPECT_GT(teal, lime) << r.name << " is more glyph than ground";
    } else {
      EXPECT_EQ(lime, 0) << r.name << " must be plain teal";
    }
  }
}

TEST_F(PanelSheet, GlyphsTouchNoEdgeOfTheirRegion) {
  // The digits are copied edge to edge on the screen; a glyph that touched its
  // box would run into its neighbour.
  for (const Region& r : panel_regions()) {
    // The plain background has no glyph, and the colour test already demands teal throughout it.
    if (!r.glyph) continue;
    for (int x = r.x; x < r.x + r.w; ++x) {
      EXPECT_EQ(sheet.at(x, r.y), kTeal) << r.name << " top edge at x " << x;
      EXPECT_EQ(sheet.at(x, r.y + r.h - 1), kTeal) << r.name << " bottom edge at x " << x;
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
      EXPECT_EQ(sheet.at(r.x, y), kTeal) << r.name << " left edge at y " << y;
      EXPECT_EQ(sheet.at(r.x + r.w - 1, y), kTeal) << r.name << " right edge at y " << y;
    }
  }
}

// Each digit's interior is flattened into a vector, and insertion into the set fails when an equal
// one is there. A single differing pixel is enough to pass.
TEST_F(PanelSheet, TheTenDigitsAreDistinct) {
  std::set<std::vector<std::uint8_t>> seen;
  for (int d = 0; d < 10; ++d) {
    std::vector<std::uint8_t> cells;
    for (int y = 1; y < 40; ++y)
      for (int x = 38 * d + 1; x < 38 * d + 37; ++x) cells.push_back(sheet.at(x, y));
    EXPECT_TRUE(seen.insert(cells).second) << "digit " << d << " repeats an earlier one";
  }
}

// ---- the tile sheet ----

constexpr int kImageW = 40, kImageH = 50, kFaceW = 34, kFaceH = 44;

// The two corners of the image that the tile leaves uncovered, 21 pixels each. At the top right,
// row 0 has x 34 to 39 and row 5 only x 39; at the bottom left, row 44 has only x 0 and row 49 has
// x 0 to 5.
bool outside_triangle(int x, int y) {
  return (y <= 5 && x >= 34 + y) || (y >= 44 && x <= y - 44);
}

// Kept apart from the triangles because face images have it white where the triangles are black,
// while the mask has both white.
bool corner_pixel(int x, int y) { return x == 39 && y == 49; }

bool face_outline(int x, int y) {
  return x < kFaceW && y < kFaceH && (x == 0 || y == 0 || x == kFaceW - 1 || y == kFaceH - 1);
}

// What is left once face, triangles and corner pixel are taken out. These four parts do not
// overlap and together cover the image: 1496 + 42 + 1 + 461 = 2000 pixels.
bool side_band(int x, int y) {
  return (x >= kFaceW || y >= kFaceH) && !outside_triangle(x, y) && !corner_pixel(x, y);
}

class TileSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = load_sheet("res/tiles.bmp");
    ASSERT_TRUE(s.has_value()) << "res/tiles.bmp does not decode";
    ASSERT_EQ(s->width, 360);
    ASSERT_EQ(s->height, 450);
    sheet = *s;
  }
  // Pixel (x, y) of the image of cell code k.
  std::uint8_t px(int code, int x, int y) const {
    // Images lie nine to a row, so code 40 is column 4 of row 4 and starts at (160, 200). Codes 0
    // to 80 fill the sheet; a larger one would read past its end.
    return sheet.at((code % 9) * kImageW + x, (code / 9) * kImageH + y);
  }
  Sheet sheet;
};

TEST_F(TileSheet, EveryFaceImageHasBlackOutsideTrianglesAndAWhiteCorner) {
  // Codes 0 to 35 are the normal faces and 36 to 71 their highlighted twins, in the same order.
  for (int code = 0; code < 72; ++code) {
    int wrong = 0;
    for (int y = 0; y < kImageH; ++y)
      for (int x = 0; x < kImageW; ++x)
        if (outside_triangle(x, y) && px(code, x, y) != kBlack) ++wrong;
    EXPECT_EQ(wrong, 0) << "code " << code << ": outside pixels not black";
    EXPECT_EQ(px(code, 39, 49), kWhite) << "code " << code << ": corner pixel";
  }
}

TEST_F(TileSheet, TheMaskCoversTheTileShapeExactly) {
  for (int y = 0; y < kImageH; ++y) {
    for (int x = 0; x < kImageW; ++x) {
      // 43 pixels must be white, the two triangles and the corner; the face and side band must be
      // black.
      const auto want = (outside_triangle(x, y) || corner_pixel(x, y)) ? kWhite : kBlack;
      EXPECT_EQ(px(72, x, y), want) << "mask pixel (" << x << ", " << y << ")";
    }
  }
  for (int code = 73; code < 81; ++code) {
    int wrong = 0;
    for (int y = 0; y < kImageH; ++y)
      for (int x = 0; x < kImageW; ++x) wrong += px(code, x, y) != kWhite;
    EXPECT_EQ(wrong, 0) << "unused image " << code - 72 << " of the last row is not white";
  }
}

TEST_F(TileSheet, NormalFacesAreWhiteWithABlackOutlineAndGreenCorners) {
  for (int code = 0; code < 36; ++code) {
    int white_ground = 0;
    for (int y = 0; y < kFaceH; ++y) {
      for (int x = 0; x < kFaceW; ++x) {
        const auto c = px(code, x, y);
        const bool corner = (x == 0 || x == kFaceW - 1) && (y == 0 || y == kFaceH - 1);
        // Has to come before the outline case, because face_outline is also true for the four
        // corners and would demand black there.
        if (corner) {
          EXPECT_EQ(c, kDarkGreen) << "code " << code << " outline corner (" << x << ", " << y << ")";
        } else if (face_outline(x, y)) {
          EXPECT_EQ(c, kBlack) << "code " << code << " outline (" << x << ", " << y << ")";
        } else {
          white_ground += c == kWhite;
        }
      }
    }
    // The face inside its outline has 32 * 42 = 1344 pixels, so more than 448 must be white.
    EXPECT_GT(white_ground, (kFaceW - 2) * (kFaceH - 2) / 3) << "code " << code << ": ground not white";
  }
}

TEST_F(TileSheet, SideBandIsWhiteCrossedByBlackOliveBlackLines) {
  for (int code = 0; code < 36; ++code) {
    std::set<int> colours;
    for (int y = 0; y < kImageH; ++y)
      for (int x = 0; x < kImageW; ++x)
        if (side_band(x, y)) colours.insert(px(code, x, y));
    // Comparing whole sets works both ways: no fourth colour may appear, and each of the three
    // must occur at least once. Where the lines run is not checked.
    EXPECT_EQ(colours, (std::set<int>{kBlack, kOlive, kWhite})) << "code " << code;
  }
}

TEST_F(TileSheet, HighlightedFaceIsTheSamePictureInGreyAndRed) {
  for (int code = 0; code < 36; ++code) {
    int mismatched = 0;
    for (int y = 0; y < kImageH; ++y) {
      for (int x = 0; x < kImageW; ++x) {
        const auto normal = px(code, x, y);
        const auto lit = px(code + 36, x, y);
        if (outside_triangle(x, y) || corner_pixel(x, y)) continue;  // checked elsewhere
        // White turns silver everywhere, and black or green turns red only on the face outline.
        // Black inside the picture and the black and olive of the side band must stay as they are.
        std::uint8_t want = normal;
        if (normal == kWhite) want = kSilver;
        if (face_outline(x, y) && (normal == kBlack || normal == kDarkGreen)) want = kRed;
        if (lit != want && ++mismatched <= 3)
          ADD_FAILURE() << "code " << code + 36 << " pixel (" << x << ", " << y << ") is " << int(lit)
                        << ", want " << int(want);
      }
    }
    EXPECT_EQ(mismatched, 0) << "code " << code + 36;
  }
}

// Looks at the highlighted images alone, so it holds the outline to red even where a normal face
// had an unexpected colour that the pairwise comparison would carry over.
TEST_F(TileSheet, HighlightedFacesUseNoWhiteAndAnAllRedOutline) {
  for (int code = 36; code < 72; ++code) {
    for (int y = 0; y < kFaceH; ++y) {
      for (int x = 0; x < kFaceW; ++x) {
        const auto c = px(code, x, y);
        EXPECT_NE(c, kWhite) << "code " << code << " (" << x << ", " << y << ")";
        if (face_outline(x, y)) {
          EXPECT_EQ(c, kRed) << "code " << code << " outline (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST_F(TileSheet, FacesAreDrawnAndPairwiseDistinct) {
  std::set<std::vector<std::uint8_t>> seen;
  for (int code = 0; code < 36; ++code) {
    std::vector<std::uint8_t> cells;
    int ink = 0;
    // The outline is left out because it is alike on the normal faces; the comparison is of the
    // picture alone.
    for (int y = 1; y < kFaceH - 1; ++y) {
      for (int x = 1; x < kFaceW - 1; ++x) {
        cells.push_back(px(code, x, y));
        ink += px(code, x, y) != kWhite;
      }
    }
    // The blank face must have no ink at all. As the others need more than 40 inked pixels, it
    // cannot be confused with them.
    if (code == 31) {
      EXPECT_EQ(ink, 0) << "the white dragon is a blank face";
    } else {
      EXPECT_GT(ink, 40) << "code " << code << " shows (almost) nothing";
    }
    EXPECT_TRUE(seen.insert(cells).second) << "code " << code << " repeats an earlier face";
  }
}

}  // namespace
