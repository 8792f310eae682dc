// The drawing members of the Game, each run into a back buffer of the test's own
// that starts filled with a marker colour no sheet uses, and checked against the
// sheets' pixels: where every tile lands, which image it shows, whether its side
// came through the mask, the counters' digits and the background's tiling.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "embedded_resources.h"
#include "game/game.h"
#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"
#include "tools/tanrok-board/board_text.h"

namespace {

using tanrok::platform::Surface;

constexpr uint32_t kMarker = 0x123456;  // not in the 16-colour palette
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kBufferWidth = 800;
constexpr int kBufferHeight = 600;

// Owns the headless host, the Game and two memory DCs: backDC_ holds the buffer drawn into,
// sheetDC_ the sheet drawn from. A test picks its sheet with use_sheet, calls one drawing member,
// then compares pixels through back and sheet.
class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host and the embedded resources are in place before the Game is built, and the
        // asserts below check that both sheets exist by then.
        host_ = std::make_unique<tanrok::host::headless::HeadlessHost>();
        tanrok::platform::attach_host(host_.get());
        tanrok::platform::set_module_resources(tanrok::embedded_resources());
        g_difficultySetting = IDM_OPTION_NORMAL;
        g_bgmSetting = IDM_OPTION_BGM_OFF;
        game_ = std::make_unique<Game>(tanrok::platform::module_instance(), nullptr, nullptr);
        g_game = game_.get();
        ASSERT_NE(g_panelBitmap, nullptr);
        ASSERT_NE(g_tileBitmap, nullptr);
        // The expected positions use only left and top. The 26 in top shifts everything down, so
        // drawing that ignored the origin would miss its place.
        g_playOrigin = RECT{0, 26, 0, 0};
        Surface blank;
        blank.width = kBufferWidth;
        blank.height = kBufferHeight;
        blank.pixels.assign(static_cast<std::size_t>(kBufferWidth) * kBufferHeight, kMarker);
        back_ = tanrok::platform::create_bitmap(std::move(blank));
        ASSERT_NE(back_, nullptr);
        backDC_ = CreateCompatibleDC(nullptr);
        sheetDC_ = CreateCompatibleDC(nullptr);
        // Keeps the bitmap the DC came with, because GDI needs ours selected out again before it
        // can be deleted.
        oldBack_ = SelectObject(backDC_, back_);
        // Clears the whole array, not just the 18 x 8 play area: the tile checks also read
        // neighbours in columns 0 and 19 and rows 0 and 9.
        for (int32_t& cell : game_->board) {
            cell = EMPTY_CELL;
        }
    }

    // Order matters: the old bitmaps are selected back first, then the DCs go, then the back
    // buffer. g_game is cleared before the Game is destroyed, so the global is not left pointing
    // at a dead object.
    void TearDown() override {
        SelectObject(sheetDC_, oldSheet_);
        SelectObject(backDC_, oldBack_);
        DeleteDC(sheetDC_);
        DeleteDC(backDC_);
        DeleteObject(back_);
        g_game = nullptr;
        game_.reset();
    }

    // Only the first displaced object is kept. On a second call the displaced one is merely the
    // previous sheet, and saving it would lose the DC's own bitmap that TearDown puts back.
    void use_sheet(HBITMAP sheet) {
        HGDIOBJ displaced = SelectObject(sheetDC_, sheet);
        if (oldSheet_ == nullptr) {
            oldSheet_ = displaced;
        }
    }
    // Reads the bitmap's pixels directly, not through a DC, so x and y must lie inside the buffer.
    uint32_t back(int x, int y) const { return tanrok::platform::bitmap_surface(back_)->row(y)[x]; }
    static uint32_t sheet(HBITMAP bitmap, int x, int y) { return tanrok::platform::bitmap_surface(bitmap)->row(y)[x]; }

    // Sets the play area from 8 lines of tanrok-board text.
    void set_board(const std::string& text) {
        std::string error;
        ASSERT_TRUE(tanrok::board_text::parse_board(tanrok::board_text::content_lines(text), 8, game_->board, error))
            << error;
    }

    // The first pixel where the back buffer's w × h block at (x, y) differs from the
    // sheet's block at (sx, sy), as text; empty when they agree.
    std::string block_mismatch(int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy) const {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                if (back(x + i, y + j) != sheet(bitmap, sx + i, sy + j)) {
                    // The offset is counted from the block's corner, so it names the same spot in
                    // the buffer and in the sheet. Rows are scanned from the top, each from the
                    // left.
                    return "at +" + std::to_string(i) + ",+" + std::to_string(j);
                }
            }
        }
        return {};
    }

    // Declared before game_, so it is destroyed after it.
    std::unique_ptr<tanrok::host::headless::HeadlessHost> host_;
    std::unique_ptr<Game> game_;
    HBITMAP back_ = nullptr;
    HDC backDC_ = nullptr;
    HDC sheetDC_ = nullptr;
    HGDIOBJ oldBack_ = nullptr;
    // Null until the first use_sheet call, which relies on that to know it is the first.
    HGDIOBJ oldSheet_ = nullptr;
};

// Turns a cell, counted from 1, into the buffer position of its image's top-left corner. Cells are
// 34 x 44 apart while an image is 40 x 50, so its last 6 columns and rows reach into the next
// cells. With the origin at (0, 26), cell (1, 1) lands at (80, 116).
struct TileX {
    int c;
    int r;
    int x() const { return g_playOrigin.left + 46 + 34 * c; }
    int y() const { return g_playOrigin.top + 46 + 44 * r; }
};

struct BoardCase {
    const char* name;
    const char* rows;  // tanrok-board text: 8 rows of 18 cells
};

// PaintTest is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class DrawTiles : public PaintTest, public ::testing::WithParamInterface<BoardCase> {};

// Every property below follows from the layout and the draw order alone: a tile's
// face is never covered by a later tile, an uncovered side band shows the image,
// and the corner pixel (39, 49) of a tile whose diagonal neighbour is empty shows
// the white of the mask's corner only when the tile went through the mask.
TEST_P(DrawTiles, FacesSidesAndCornersFollowTheMaskRule) {
    set_board(GetParam().rows);
    use_sheet(g_tileBitmap);
    game_->DrawTiles(backDC_, sheetDC_);
    const int32_t* board = game_->board;
    int tiles = 0;
    for (int c = 1; c <= 18; ++c) {
        for (int r = 1; r <= 8; ++r) {
            const TileX t{c, r};
            const int32_t code = board[CellIndex(c, r)];
            SCOPED_TRACE("cell " + std::to_string(c) + "," + std::to_string(r) + " code " + std::to_string(code));
            if (code == EMPTY_CELL) {
                // Nothing is drawn for an empty cell: its middle keeps the marker.
                EXPECT_EQ(back(t.x() + 17, t.y() + 22), kMarker);
                continue;
            }
            ++tiles;
            // The sheet holds nine 40 x 50 images to a row: code 40 is column 4, row 4, so its
            // image starts at (160, 200).
            const int sx = (code % 9) * 40;
            const int sy = (code / 9) * 50;
            EXPECT_EQ(block_mismatch(t.x(), t.y(), 34, 44, g_tileBitmap, sx, sy), "") << "face";
            const bool rightEmpty = board[CellIndex(c + 1, r)] == EMPTY_CELL;
            const bool lowerEmpty = board[CellIndex(c, r + 1)] == EMPTY_CELL;
            // One open side is enough to send the whole tile through the mask.
            const bool masked = rightEmpty || lowerEmpty;
            if (rightEmpty) {
                // The band is 6 wide and starts 6 down, leaving out the triangle above it that is
                // not part of the image; 38 is 44 - 6. The lower band mirrors this with 28 = 34 -
                // 6.
                EXPECT_EQ(block_mismatch(t.x() + 34, t.y() + 6, 6, 38, g_tileBitmap, sx + 34, sy + 6), "")
                    << "right side";
            }
            if (lowerEmpty) {
                EXPECT_EQ(block_mismatch(t.x() + 6, t.y() + 44, 28, 6, g_tileBitmap, sx + 6, sy + 44), "")
                    << "lower side";
            }
            // Code 40 in the notched block shows the unmasked case: 6 at its right and 8 below are
            // present but the diagonal cell is empty, so its corner keeps the marker. The lone 5
            // has both sides open, so its corner is white.
            if (board[CellIndex(c + 1, r + 1)] == EMPTY_CELL) {
                EXPECT_EQ(back(t.x() + 39, t.y() + 49), masked ? kWhite : kMarker) << "corner pixel";
            }
            // The outside triangles keep what lay under the tile, where no
            // neighbour's side reaches them.
            const auto empty = [&](int cc, int rr) { return board[CellIndex(cc, rr)] == EMPTY_CELL; };
            // The tile above and the one above to the right both have images that extend over this
            // pixel, so it can be judged only when those cells are empty too.
            if (rightEmpty && empty(c + 1, r - 1) && empty(c, r - 1)) {
                EXPECT_EQ(back(t.x() + 39, t.y()), kMarker) << "top-right triangle";
            }
            if (lowerEmpty && empty(c - 1, r) && empty(c - 1, r + 1)) {
                EXPECT_EQ(back(t.x(), t.y() + 49), kMarker) << "bottom-left triangle";
            }
        }
    }
    // A board that came out empty would pass every check in the loop, so at least one tile must
    // have been seen.
    EXPECT_GT(tiles, 0);
}

// The boards cover different neighbourhoods: tiles alone and at the edges, a block with a gap, a
// full board where only column 18 and row 8 have open sides, and a checkerboard where every tile
// has both sides open.
INSTANTIATE_TEST_SUITE_P(
    Paint, DrawTiles,
    ::testing::Values(
        BoardCase{"lone_tile_and_edges",
                  ". . . . . . . . . . . . . . . . . .\n"
                  ". . . . . . . . . . . . . . . . . .\n"
                  ". . . . . . . . . . . . . . . . . .\n"
                  ". . . . 5 . . . . . . . . . . . . .\n"
                  ". . . . . . . . . . . . . . . . . .\n"
                  ". . . . . . . . . . . . . . . . . 35\n"
                  ". . . . . . . . . . . . . . . . . .\n"
                  "0 . . . . . . . . . . . . . . . . 8\n"},
        BoardCase{"block_with_a_notch_and_highlights",
                  "1 2 3 . . . . . . . . . . . . . . .\n"
                  "4 40 6 . . . . . . . . . . . . . . .\n"
                  "7 8 . . . . . . . . . . . . . . . .\n"
                  "9 10 11 12 . . . . . . . . . . . . . .\n"
                  "13 14 15 16 . . . . . . . . . . . . . .\n"
                  ". . . . . . . 27 28 . . . . . . . . .\n"
                  ". . . . . . . 29 . . . . . . . . . 71\n"
                  ". . . . . . . . . . . . . . . . . 36\n"},
        BoardCase{"full_normal_board",
                  "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n"
                  "18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35\n"
                  "36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53\n"
                  "54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70 71\n"
                  "35 34 33 32 31 30 29 28 27 26 25 24 23 22 21 20 19 18\n"
                  "17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0\n"
                  "0 9 18 27 1 10 19 28 2 11 20 29 3 12 21 30 4 13\n"
                  "5 14 23 32 6 15 24 33 7 16 25 34 8 17 26 35 31 22\n"},
        BoardCase{"checkerboard",
                  "0 . 1 . 2 . 3 . 4 . 5 . 6 . 7 . 8 .\n"
                  ". 9 . 10 . 11 . 12 . 13 . 14 . 15 . 16 . 17\n"
                  "18 . 19 . 20 . 21 . 22 . 23 . 24 . 25 . 26 .\n"
                  ". 27 . 28 . 29 . 30 . 31 . 32 . 33 . 34 . 35\n"
                  "36 . 37 . 38 . 39 . 40 . 41 . 42 . 43 . 44 .\n"
                  ". 45 . 46 . 47 . 48 . 49 . 50 . 51 . 52 . 53\n"
                  "54 . 55 . 56 . 57 . 58 . 59 . 60 . 61 . 62 .\n"
                  ". 63 . 64 . 65 . 66 . 67 . 68 . 69 . 70 . 71\n"}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return info.param.name; });

// The digit strings are the expected display, padded with zeros to three places for tiles and four
// for time; the test reads exactly that many characters.
struct PanelCase {
    int32_t tilesLeft;
    int32_t elapsedSeconds;
    const char* tileDigits;
    const char* timeDigits;
};

class DrawPanel : public PaintTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(DrawPanel, TitleLabelsAndCountersWithLeadingZeros) {
    game_->tilesLeft = GetParam().tilesLeft;
    game_->elapsedSeconds = GetParam().elapsedSeconds;
    use_sheet(g_panelBitmap);
    game_->DrawPanel(backDC_, sheetDC_);
    const int ox = g_playOrigin.left;
    const int oy = g_playOrigin.top;
    struct Piece {
        const char* what;
        int x, y, w, h, sx, sy;
    };
    // x and y are relative to the playfield origin, sx and sy to the sheet: title 1 lands at
    // buffer (260, 46) and comes from sheet (206, 42).
    const Piece fixed[] = {{"title 1", 260, 20, 52, 56, 206, 42},
                           {"title 2", 360, 20, 41, 56, 259, 42},
                           {"title 3", 460, 20, 50, 56, 301, 42},
                           {"tile label", 130, 460, 112, 44, 1, 42},
                           {"time label", 430, 460, 90, 42, 115, 42}};
    for (const Piece& p : fixed) {
        EXPECT_EQ(block_mismatch(ox + p.x, oy + p.y, p.w, p.h, g_panelBitmap, p.sx, p.sy), "") << p.what;
    }
    const std::string tileDigits = GetParam().tileDigits;
    for (int i = 0; i < 3; ++i) {
        // Digits sit 38 apart in the sheet but are drawn 36 apart, edge to edge. For "072" they
        // land at x = 250, 286 and 322, taken from sheet x = 1, 267 and 77.
        const int d = tileDigits[static_cast<std::size_t>(i)] - '0';
        EXPECT_EQ(block_mismatch(ox + 250 + 36 * i, oy + 460, 36, 39, g_panelBitmap, 38 * d + 1, 1), "")
            << "tile digit " << i;
    }
    const std::string timeDigits = GetParam().timeDigits;
    for (int i = 0; i < 4; ++i) {
        const int d = timeDigits[static_cast<std::size_t>(i)] - '0';
        EXPECT_EQ(block_mismatch(ox + 530 + 36 * i, oy + 460, 36, 39, g_panelBitmap, 38 * d + 1, 1), "")
            << "time digit " << i;
    }
    // Nothing else of the playfield is touched: the gap between the two counters.
    EXPECT_EQ(back(ox + 400, oy + 480), kMarker);
}

INSTANTIATE_TEST_SUITE_P(Paint, DrawPanel,
                         ::testing::Values(PanelCase{72, 5, "072", "0005"}, PanelCase{144, 9999, "144", "9999"},
                                           PanelCase{0, 0, "000", "0000"}, PanelCase{8, 1230, "008", "1230"},
                                           PanelCase{106, 60, "106", "0060"}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and each must be unique: "072_tiles_0005_s".
                             return std::string(info.param.tileDigits) + "_tiles_" + info.param.timeDigits + "_s";
                         });

// The far edges of a rectangle that starts at (0, 0); zero or negative values make it empty.
struct BackgroundCase {
    int right;
    int bottom;
};

class DrawBackground : public PaintTest, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(DrawBackground, TiledFromTheClientCornerOverTheWholeRectangle) {
    const BackgroundCase bg = GetParam();
    use_sheet(g_panelBitmap);
    game_->DrawBackground(backDC_, sheetDC_, RECT{0, 0, bg.right, bg.bottom});
    // The copies start at the client corner and repeat every 69 × 97 pixels; the
    // last ones may run past the rectangle, never a whole copy beyond it.
    const int coveredRight = bg.right <= 0 ? 0 : (bg.right + 68) / 69 * 69;
    // Rounds up to whole copies: 97 stays 97, 98 becomes 194, and 600 becomes 679, past the
    // buffer's end. If either extent is 0, no pixel counts as covered.
    const int coveredBottom = bg.bottom <= 0 ? 0 : (bg.bottom + 96) / 97 * 97;
    // A sample of the pixels is enough. As 5 shares no factor with 69, nor 7 with 97, the samples
    // shift within each copy: x = 65 reads its column 65, x = 70 its column 1.
    for (int y = 0; y < kBufferHeight; y += 7) {
        for (int x = 0; x < kBufferWidth; x += 5) {
            const bool covered = x < coveredRight && y < coveredBottom;
            const uint32_t expected = covered ? sheet(g_panelBitmap, 380 + x % 69, 1 + y % 97) : kMarker;
            // Stops at the first wrong pixel, as a misplaced pattern would otherwise report
            // thousands.
            ASSERT_EQ(back(x, y), expected) << "at " << x << "," << y;
        }
    }
}

// Sizes around one copy: 69 x 97 fits exactly, 70 x 98 needs two each way, and 1 x 1 still draws a
// whole one. The last two are empty and must leave the buffer untouched.
INSTANTIATE_TEST_SUITE_P(Paint, DrawBackground,
                         ::testing::Values(BackgroundCase{800, 600}, BackgroundCase{70, 98}, BackgroundCase{69, 97},
                                           BackgroundCase{1, 1}, BackgroundCase{0, 600}, BackgroundCase{-3, 50}),
                         [](const ::testing::TestParamInfo<BackgroundCase>& info) {
                             // A minus sign is not allowed in a test name, so -3 by 50 becomes
                             // "minus3x50".
                             const auto n = [](int v) { return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v); };
                             return n(info.param.right) + "x" + n(info.param.bottom);
                         });

}  // namespace
