// The move search: the hint's scan order and its exact face test, the dead-end
// test's tolerant one, the hint's flow around a selection and a shown hint, and
// both compared with a plain search over every pair on random boards.
#include <random>

#include "tests/game/game_fixture.h"
#include "tests/support/reference_connect.h"

namespace tanrok::game_test {
namespace {

using SearchTest = GameTest;

struct Placed {
    Cell at;
    int32_t code;
};

std::string place(const std::vector<Placed>& tiles) {
    int32_t cells[BOARD_CELLS];
    std::fill(std::begin(cells), std::end(cells), EMPTY_CELL);
    for (const Placed& p : tiles) {
        cells[CellIndex(p.at.column, p.at.row)] = p.code;
    }
    return board_text::format_board(cells);
}

// Four tiles of distinct faces around a cell, so nothing reaches it.
std::vector<Placed> boxed(std::vector<Placed> tiles, Cell center) {
    const Cell sides[] = {{center.column - 1, center.row}, {center.column + 1, center.row},
                          {center.column, center.row - 1}, {center.column, center.row + 1}};
    int32_t face = 30;
    for (const Cell side : sides) {
        tiles.push_back({side, face++});
    }
    return tiles;
}

struct HintCase {
    const char* name;
    std::vector<Placed> tiles;  // on an otherwise empty board
    Cell first;                 // {0, 0}: no pair
    Cell second;
};

TEST_F(SearchTest, HintScanOrder) {
    const HintCase cases[] = {
        {"one column, upper tile first", {{{4, 6}, 2}, {{4, 2}, 2}}, {4, 2}, {4, 6}},
        {"columns 3 and 7, lower row in column 7", {{{7, 1}, 9}, {{3, 5}, 9}}, {3, 5}, {7, 1}},
        {"columns 3 and 7, lower row in column 3", {{{3, 1}, 9}, {{7, 5}, 9}}, {3, 1}, {7, 5}},
        {"the earlier first tile wins over a closer pair",
         {{{2, 8}, 1}, {{17, 8}, 1}, {{9, 4}, 5}, {{10, 4}, 5}},
         {2, 8},
         {17, 8}},
        {"partners: own column before the next", {{{2, 5}, 3}, {{2, 7}, 3}, {{3, 1}, 3}}, {2, 5}, {2, 7}},
        {"partners: the lower column first, whatever the row",
         {{{2, 8}, 3}, {{3, 1}, 3}, {{4, 1}, 3}},
         {2, 8},
         {3, 1}},
        {"a first tile without a reachable partner is passed over",
         boxed({{{1, 1}, 4}, {{3, 3}, 4}, {{6, 6}, 8}, {{6, 7}, 8}}, {3, 3}),
         {6, 6},
         {6, 7}},
        {"equal faces with no path", boxed({{{4, 4}, 6}, {{9, 6}, 6}}, {4, 4}), {0, 0}, {0, 0}},
        {"no tiles at all", {}, {0, 0}, {0, 0}},
        {"highlighted codes pair only with the same code",
         {{{4, 4}, 6}, {{5, 4}, 6 + HIGHLIGHT_OFFSET}, {{8, 8}, 40}, {{9, 8}, 40}},
         {8, 8},
         {9, 8}},
    };
    for (const HintCase& c : cases) {
        set_board(place(c.tiles));
        const std::string before = board();
        take_repaint();
        game_->ShowHint(window_);
        if (c.first.column == 0) {
            EXPECT_EQ(game_->hintShown, 0) << c.name;
            EXPECT_EQ(board(), before) << c.name;
            EXPECT_EQ(take_repaint(), Repaint::None) << c.name;
            continue;
        }
        ASSERT_EQ(game_->hintShown, 1) << c.name;
        EXPECT_EQ(game_->hintColumn1, c.first.column) << c.name;
        EXPECT_EQ(game_->hintRow1, c.first.row) << c.name;
        EXPECT_EQ(game_->hintColumn2, c.second.column) << c.name;
        EXPECT_EQ(game_->hintRow2, c.second.row) << c.name;
        EXPECT_EQ(cell(c.first.column, c.first.row), code_in(before, c.first) + HIGHLIGHT_OFFSET) << c.name;
        EXPECT_EQ(cell(c.second.column, c.second.row), code_in(before, c.second) + HIGHLIGHT_OFFSET) << c.name;
        EXPECT_EQ(take_repaint(), Repaint::Erase) << c.name;
    }
}

struct FaceCase {
    const char* name;
    int32_t a;  // at (4, 4)
    int32_t b;  // at (5, 4), its neighbour
    bool pair;
};

TEST_F(SearchTest, DeadEndTestCountsAHighlightedTileAsItsFace) {
    const FaceCase cases[] = {
        {"two plain copies", 7, 7, true},
        {"highlighted first tile, plain partner", 7 + HIGHLIGHT_OFFSET, 7, true},
        {"plain first tile, highlighted partner", 7, 7 + HIGHLIGHT_OFFSET, true},
        {"two highlighted copies", 7 + HIGHLIGHT_OFFSET, 7 + HIGHLIGHT_OFFSET, true},
        {"highlighted face 0, plain partner", HIGHLIGHT_OFFSET, 0, true},
        {"different faces", 7, 8, false},
        {"different faces, one highlighted", 7 + HIGHLIGHT_OFFSET, 8, false},
        {"faces 36 apart are not the same", 0, 35, false},
        // A highlighted face 0 plus the offset is the empty code: an empty cell is
        // still no partner.
        {"highlighted face 0 beside empty cells", HIGHLIGHT_OFFSET, EMPTY_CELL, false},
    };
    for (const FaceCase& c : cases) {
        // Both orders: the left tile is the scan's first tile, so swap the codes.
        for (const bool swapped : {false, true}) {
            std::vector<Placed> tiles = {{{4, 4}, swapped ? c.b : c.a}};
            if ((swapped ? c.a : c.b) != EMPTY_CELL) {
                tiles.push_back({{5, 4}, swapped ? c.a : c.b});
            }
            set_board(place(tiles));
            EXPECT_EQ(game_->HasAnyMove(), c.pair) << c.name << (swapped ? " (swapped)" : "");
        }
    }
}

TEST_F(SearchTest, HintDropsTheSelectionFirst) {
    // The only pair includes the selected tile: the dead-end test still sees it,
    // and the hint marks it.
    set_board(place({{{4, 4}, 9}, {{4, 5}, 9}}));
    press_cell(4, 5);
    ASSERT_EQ(game_->selectionActive, 1);
    EXPECT_TRUE(game_->HasAnyMove());
    game_->ShowHint(window_);
    EXPECT_EQ(game_->selectionActive, 0);
    EXPECT_EQ(game_->hintShown, 1);
    EXPECT_EQ(cell(4, 4), 9 + HIGHLIGHT_OFFSET);
    EXPECT_EQ(cell(4, 5), 9 + HIGHLIGHT_OFFSET);
    EXPECT_TRUE(game_->HasAnyMove());

    // A second hint while the first is shown does nothing.
    take_repaint();
    const std::string marked = board();
    game_->ShowHint(window_);
    EXPECT_EQ(board(), marked);
    EXPECT_EQ(take_repaint(), Repaint::None);

    // On a board without a pair the selection is dropped all the same, nothing is
    // marked and no repaint is asked.
    set_board(place(boxed({{{4, 4}, 9}, {{9, 5}, 9}}, {4, 4})));
    press_cell(4, 4);
    take_repaint();
    game_->ShowHint(window_);
    EXPECT_EQ(game_->selectionActive, 0);
    EXPECT_EQ(game_->hintShown, 0);
    EXPECT_EQ(cell(4, 4), 9);
    EXPECT_EQ(take_repaint(), Repaint::None);

    // After the dead end, nothing at all.
    set_board(place({{{4, 4}, 9}, {{4, 5}, 9}}));
    press_cell(4, 4);
    game_->gameOver = 1;
    take_repaint();
    const std::string over = board();
    game_->ShowHint(window_);
    EXPECT_EQ(board(), over);
    EXPECT_EQ(game_->selectionActive, 1);
    EXPECT_EQ(game_->hintShown, 0);
    EXPECT_EQ(take_repaint(), Repaint::None);
}

TEST_F(SearchTest, AgreesWithAPlainSearchOnRandomBoards) {
    // The hint is the first pair in column-major order that an independent
    // connection search joins; the dead-end test answers whether one exists.
    ReferenceConnect reference;
    std::mt19937 random(1812);
    int found = 0;
    int none = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::fill(std::begin(game_->board), std::end(game_->board), EMPTY_CELL);
        std::bernoulli_distribution tile(0.3 + 0.65 * (trial % 8) / 8.0);
        std::uniform_int_distribution<int32_t> face(0, trial % 2 == 0 ? 35 : 60);
        for (int32_t c = 1; c <= 18; ++c) {
            for (int32_t r = 1; r <= 8; ++r) {
                if (trial % 3 == 2) {
                    // An easy board whose equal faces lie four columns and four rows
                    // apart: often without any pair.
                    if (c <= 9 && tile(random)) {
                        cell(c, r) = (c * 8 + r) % TILE_KINDS;
                    }
                } else if (tile(random)) {
                    cell(c, r) = face(random) % TILE_KINDS;
                }
            }
        }
        // Every fourth board has some tiles highlighted, as a selection or a hint
        // would leave them (more of them than the game ever shows, to test the
        // face tests on their own).
        if (trial % 4 == 1) {
            for (int32_t& code : game_->board) {
                if (code != EMPTY_CELL && random() % 3 == 0) {
                    code += HIGHLIGHT_OFFSET;
                }
            }
        }
        // The first pair in the scan order, with the exact face test, and whether
        // any pair exists with the tolerant one.
        auto first_pair = [&](auto sameFace, Cell& first, Cell& second) {
            for (int32_t c1 = 1; c1 <= 18; ++c1) {
                for (int32_t r1 = 1; r1 <= 8; ++r1) {
                    if (cell(c1, r1) == EMPTY_CELL) {
                        continue;
                    }
                    for (int32_t c2 = c1; c2 <= 18; ++c2) {
                        for (int32_t r2 = 1; r2 <= 8; ++r2) {
                            if ((c2 != c1 || r2 != r1) && sameFace(cell(c1, r1), cell(c2, r2)) &&
                                reference.connect(game_->board, c1, r1, c2, r2)) {
                                first = {c1, r1};
                                second = {c2, r2};
                                return;
                            }
                        }
                    }
                }
            }
        };
        Cell first{0, 0};
        Cell second{0, 0};
        first_pair([](int32_t a, int32_t b) { return a == b; }, first, second);
        Cell any{0, 0};
        Cell ignored{0, 0};
        first_pair([](int32_t a, int32_t b) { return b != EMPTY_CELL && a % HIGHLIGHT_OFFSET == b % HIGHLIGHT_OFFSET; },
                   any, ignored);
        game_->tilesLeft = count_tiles();
        game_->hintShown = 0;
        game_->selectionActive = 0;
        ASSERT_EQ(game_->HasAnyMove(), any.column != 0) << "trial " << trial << "\n" << board();
        game_->ShowHint(window_);
        if (first.column == 0) {
            ASSERT_EQ(game_->hintShown, 0) << "trial " << trial;
            none += 1;
        } else {
            ASSERT_EQ(game_->hintShown, 1) << "trial " << trial;
            ASSERT_EQ((std::vector<int32_t>{game_->hintColumn1, game_->hintRow1, game_->hintColumn2,
                                            game_->hintRow2}),
                      (std::vector<int32_t>{first.column, first.row, second.column, second.row}))
                << "trial " << trial << "\n"
                << board();
            found += 1;
        }
    }
    EXPECT_GT(found, 50);
    EXPECT_GT(none, 20);
}

}  // namespace
}  // namespace tanrok::game_test
