// The connection rule: the shapes it accepts and refuses on full and nearly full
// boards, which of its two tests accepts a pair, the runs it examines, and a
// cross-check of every answer against an independent search on random boards.
#include <random>

#include "tests/game/game_fixture.h"
#include "tests/support/reference_connect.h"

namespace tanrok::game_test {
namespace {

enum class Base { FullNormal, FullEasy, Empty };

enum class Via { Row, Column, Either, None };

struct ConnectCase {
    const char* name;
    Base base;
    std::vector<Cell> empties;  // play cells emptied on top of the base
    Cell a;
    Cell b;
    Via via;  // Either: both tests accept the pair
};

const char* to_string(Via via) {
    switch (via) {
        case Via::Row: return "row";
        case Via::Column: return "column";
        case Via::Either: return "either";
        case Via::None: return "none";
    }
    return "?";
}

class ConnectTest : public GameTest {
protected:
    void lay_out(Base base, const std::vector<Cell>& empties) {
        const int32_t columns = base == Base::FullNormal ? 18 : base == Base::FullEasy ? 9 : 0;
        set_board(full_board(columns));
        for (const Cell& c : empties) {
            cell(c.column, c.row) = EMPTY_CELL;
        }
    }
    Via via(Cell a, Cell b) const {
        const bool row = game_->ConnectViaRow(a.column, a.row, b.column, b.row);
        const bool column = game_->ConnectViaColumn(a.column, a.row, b.column, b.row);
        return row && column ? Via::Either : row ? Via::Row : column ? Via::Column : Via::None;
    }
};

TEST_F(ConnectTest, ShapesAndWhichTestAcceptsThem) {
    const ConnectCase cases[] = {
        {"row 1 over the top", Base::FullNormal, {}, {1, 1}, {3, 1}, Via::Row},
        {"row 1 end to end", Base::FullNormal, {}, {1, 1}, {18, 1}, Via::Row},
        {"column 1 end to end", Base::FullNormal, {}, {1, 1}, {1, 8}, Via::Column},
        {"opposite corners need three turns", Base::FullNormal, {}, {1, 1}, {18, 8}, Via::None},
        {"blocked in one row", Base::FullNormal, {}, {2, 2}, {4, 2}, Via::None},
        {"diagonal neighbours blocked", Base::FullNormal, {}, {5, 5}, {6, 6}, Via::None},
        {"diagonal neighbours, L by (5, 6)", Base::FullNormal, {{5, 6}}, {5, 5}, {6, 6}, Via::Either},
        {"diagonal neighbours, L by (6, 5)", Base::FullNormal, {{6, 5}}, {5, 5}, {6, 6}, Via::Either},
        {"neighbours in a column", Base::FullNormal, {}, {5, 5}, {5, 6}, Via::Column},
        {"neighbours in a row", Base::FullNormal, {}, {5, 5}, {6, 5}, Via::Row},
        {"a path with three turns is refused",
         Base::FullNormal,
         {{2, 3}, {2, 4}, {3, 4}, {4, 4}, {4, 3}, {4, 2}, {5, 2}, {6, 2}},
         {2, 2},
         {7, 2},
         Via::None},
        {"middle leg along column 4",
         Base::FullNormal,
         {{3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {5, 5}, {6, 5}},
         {2, 2},
         {7, 5},
         Via::Column},
        {"middle leg along row 4",
         Base::FullNormal,
         {{2, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}},
         {2, 2},
         {7, 5},
         Via::Row},
        {"easy board through column 10", Base::FullEasy, {}, {9, 3}, {9, 6}, Via::Column},
        {"easy board column 9 end to end", Base::FullEasy, {}, {9, 1}, {9, 8}, Via::Column},
        {"a cell with itself", Base::Empty, {}, {4, 4}, {4, 4}, Via::None},
        {"border corners of an empty board", Base::Empty, {}, {0, 0}, {19, 9}, Via::Either},
        {"U below through row 9", Base::FullNormal, {}, {2, 8}, {17, 8}, Via::Row},
        {"U right through column 19", Base::FullNormal, {}, {18, 2}, {18, 7}, Via::Column},
        {"Z in the middle, placement B",
         Base::FullNormal,
         {{3, 6}, {4, 6}, {5, 6}, {5, 5}, {5, 4}, {6, 4}},
         {2, 6},
         {7, 4},
         Via::Column},
    };
    for (const ConnectCase& c : cases) {
        lay_out(c.base, c.empties);
        EXPECT_STREQ(to_string(via(c.a, c.b)), to_string(c.via)) << c.name;
        EXPECT_STREQ(to_string(via(c.b, c.a)), to_string(c.via)) << c.name << " (tiles swapped)";
        EXPECT_EQ(game_->CanConnect(c.a.column, c.a.row, c.b.column, c.b.row), c.via != Via::None) << c.name;
    }
}

TEST_F(ConnectTest, EdgeRowsAndColumnsOfAFullBoardAlwaysConnect) {
    lay_out(Base::FullNormal, {});
    for (int32_t i = 1; i <= 18; ++i) {
        for (int32_t j = i + 1; j <= 18; ++j) {
            EXPECT_TRUE(game_->CanConnect(i, 1, j, 1)) << "row 1: " << i << ", " << j;
            EXPECT_TRUE(game_->CanConnect(i, 8, j, 8)) << "row 8: " << i << ", " << j;
        }
    }
    for (int32_t i = 1; i <= 8; ++i) {
        for (int32_t j = i + 1; j <= 8; ++j) {
            EXPECT_TRUE(game_->CanConnect(1, i, 1, j)) << "column 1: " << i << ", " << j;
            EXPECT_TRUE(game_->CanConnect(18, i, 18, j)) << "column 18: " << i << ", " << j;
        }
    }
    // Inside tiles of a full board connect only with their four neighbours.
    for (int32_t c = 2; c <= 17; ++c) {
        for (int32_t r = 2; r <= 7; ++r) {
            EXPECT_FALSE(game_->CanConnect(c, r, c + 1, r + 1)) << c << "," << r;
            EXPECT_FALSE(game_->CanConnect(c, r, c, r + 2)) << c << "," << r;
        }
    }
}

enum class Along { Row, Column };

struct RunCase {
    Along along;
    int32_t line;  // the row of a row run, the column of a column run
    int32_t first;
    int32_t last;
    std::vector<Cell> empties;  // on a full board
    bool clear;
};

TEST_F(ConnectTest, RunsAreClearOnlyWhenEveryCellIsEmpty) {
    const std::vector<Cell> cross = {{3, 4}, {4, 4}, {5, 4}, {4, 3}, {4, 5}};
    const RunCase cases[] = {
        // An empty range is clear without looking at any cell, even on a full board.
        {Along::Row, 3, 5, 4, {}, true},
        {Along::Column, 3, 9, 1, {}, true},
        // The border ring is empty.
        {Along::Row, 0, 0, 19, {}, true},
        {Along::Row, 9, 0, 19, {}, true},
        {Along::Column, 0, 0, 9, {}, true},
        {Along::Column, 19, 0, 9, {}, true},
        {Along::Row, 1, 0, 19, {}, false},
        {Along::Column, 1, 0, 9, {}, false},
        // Every cell of the run empty, or one tile left at its start, middle or end.
        {Along::Row, 4, 3, 5, cross, true},
        {Along::Row, 4, 3, 5, {{4, 4}, {5, 4}}, false},
        {Along::Row, 4, 3, 5, {{3, 4}, {5, 4}}, false},
        {Along::Row, 4, 3, 5, {{3, 4}, {4, 4}}, false},
        {Along::Column, 4, 3, 5, cross, true},
        {Along::Column, 4, 3, 5, {{4, 4}, {4, 5}}, false},
        {Along::Column, 4, 3, 5, {{4, 3}, {4, 5}}, false},
        {Along::Column, 4, 3, 5, {{4, 3}, {4, 4}}, false},
        {Along::Row, 4, 4, 4, {{4, 4}}, true},
        {Along::Column, 4, 4, 4, {}, false},
    };
    for (const RunCase& c : cases) {
        set_board(full_board(18));
        for (const Cell& e : c.empties) {
            cell(e.column, e.row) = EMPTY_CELL;
        }
        if (c.along == Along::Row) {
            EXPECT_EQ(game_->RowRunClear(c.first, c.last, c.line), c.clear)
                << "row " << c.line << ", columns " << c.first << ".." << c.last;
        } else {
            EXPECT_EQ(game_->ColumnRunClear(c.line, c.first, c.last), c.clear)
                << "column " << c.line << ", rows " << c.first << ".." << c.last;
        }
    }
}

TEST_F(ConnectTest, HighlightedEndsAreTilesLikeAnyOther) {
    // The two end cells are never examined; any other tile blocks, highlighted or not.
    set_board(full_board(18));
    cell(1, 1) += HIGHLIGHT_OFFSET;
    EXPECT_TRUE(game_->CanConnect(1, 1, 5, 1));
    cell(3, 2) = EMPTY_CELL;
    cell(3, 3) = EMPTY_CELL;
    cell(3, 4) = 4 + HIGHLIGHT_OFFSET;
    EXPECT_FALSE(game_->CanConnect(3, 1, 3, 5));
    cell(3, 4) = EMPTY_CELL;
    EXPECT_TRUE(game_->CanConnect(3, 1, 3, 5));
}

TEST_F(ConnectTest, AgreesWithAnIndependentSearchOnRandomBoards) {
    // The rule accepts exactly the pairs that at most three straight legs through
    // empty cells join. Random boards of every density, every pair of play cells
    // and some pairs on the ring; whatever lies past the board is made of tiles, so
    // a look outside it would change answers.
    ReferenceConnect reference;
    for (auto& slot : game_->undoSlots) {
        std::fill(std::begin(slot), std::end(slot), 3);
    }
    std::mt19937 random(20261218);
    int accepted = 0;
    int refused = 0;
    for (int trial = 0; trial < 30; ++trial) {
        const double density = 0.15 + 0.8 * (trial % 10) / 10.0;
        std::bernoulli_distribution tile(density);
        std::fill(std::begin(game_->board), std::end(game_->board), EMPTY_CELL);
        for (int32_t c = 1; c <= 18; ++c) {
            for (int32_t r = 1; r <= 8; ++r) {
                cell(c, r) = tile(random) ? (c + r) % TILE_KINDS : EMPTY_CELL;
            }
        }
        for (int32_t a = 0; a < BOARD_CELLS; ++a) {
            const int32_t ca = a / BOARD_ROWS;
            const int32_t ra = a % BOARD_ROWS;
            const bool ringA = ca == 0 || ca == 19 || ra == 0 || ra == 9;
            for (int32_t b = a; b < BOARD_CELLS; ++b) {
                const int32_t cb = b / BOARD_ROWS;
                const int32_t rb = b % BOARD_ROWS;
                const bool ringB = cb == 0 || cb == 19 || rb == 0 || rb == 9;
                if ((ringA || ringB) && (a + b + trial) % 7 != 0) {
                    continue;
                }
                const bool expected = reference.connect(game_->board, ca, ra, cb, rb);
                ASSERT_EQ(game_->CanConnect(ca, ra, cb, rb), expected)
                    << "trial " << trial << ": (" << ca << "," << ra << ")-(" << cb << "," << rb << ")\n"
                    << board();
                ASSERT_EQ(game_->CanConnect(cb, rb, ca, ra), expected) << "trial " << trial << " swapped";
                ASSERT_EQ(game_->ConnectViaRow(ca, ra, cb, rb), game_->ConnectViaRow(cb, rb, ca, ra));
                ASSERT_EQ(game_->ConnectViaColumn(ca, ra, cb, rb), game_->ConnectViaColumn(cb, rb, ca, ra));
                (expected ? accepted : refused) += 1;
            }
        }
    }
    // Both answers occurred often enough for the comparison to mean something.
    EXPECT_GT(accepted, 5000);
    EXPECT_GT(refused, 5000);
}

}  // namespace
}  // namespace tanrok::game_test
