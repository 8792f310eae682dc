// Tests of the board solver: its answers are played back through the game's own
// press handler at the pixels it names, so a wrong cell, a pair that does not
// connect or a board left with tiles all fail here, not later in a script.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/platform.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"
#include "tools/tanrok-solve/solver.h"

namespace {

using tanrok::solve::Cell;
using tanrok::solve::Removal;
using tanrok::solve::Table;

struct DealCase {
    const char* name;
    const char* random;
    int32_t level;
    bool gravity;
};

const DealCase kDeals[] = {
    {"zero_easy", "zero", IDM_OPTION_EASY, false},
    {"zero_normal_gravity", "zero", IDM_OPTION_NORMAL, true},
    {"count_easy_gravity", "count", IDM_OPTION_EASY, true},
    {"count_normal", "count", IDM_OPTION_NORMAL, false},
    {"list_easy", "list:7,3,11,5", IDM_OPTION_EASY, false},
    {"list_normal_gravity", "list:7,3,11,5", IDM_OPTION_NORMAL, true},
};

class SolveDeal : public testing::TestWithParam<DealCase> {};

TEST_P(SolveDeal, PressesAtTheNamedPixelsClearTheBoard) {
    const DealCase& param = GetParam();
    // Two playfield origins: the 800 x 600 screen and a larger one.
    for (const auto origin : {std::array<int32_t, 2>{0, 26}, std::array<int32_t, 2>{112, 110}}) {
        ASSERT_TRUE(tanrok::platform::set_random_option(param.random));
        Table table;
        table.deal(param.level);
        table.game->gravityOn = param.gravity ? 1 : 0;
        const int32_t dealt = table.game->tilesLeft;
        int32_t before[BOARD_CELLS];
        std::copy(std::begin(table.game->board), std::end(table.game->board), before);

        const auto result = tanrok::solve::solve(*table.game);
        ASSERT_TRUE(result.solved) << "after " << result.nodes << " positions";
        EXPECT_EQ(static_cast<int32_t>(result.removals.size()) * 2, dealt);
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(table.game->board)))
            << "the search must hand the board back as it was";

        std::string error;
        EXPECT_TRUE(tanrok::solve::replay(*table.game, result.removals, origin[0], origin[1], error)) << error;
        EXPECT_EQ(table.game->tilesLeft, 0);
        for (int32_t code : table.game->board) {
            ASSERT_EQ(code, EMPTY_CELL);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Deals, SolveDeal, testing::ValuesIn(kDeals),
                         [](const testing::TestParamInfo<DealCase>& info) { return info.param.name; });

// Two faces crossed in a 2 x 2 square: each pair's two L paths run through the
// other face, and every way round needs a third turn.
TEST(Solve, ReportsACrossedSquareAsUnsolvableWithAndWithoutGravity) {
    Table table;
    for (BYTE gravity : {BYTE{0}, BYTE{1}}) {
        std::fill(std::begin(table.game->board), std::end(table.game->board), EMPTY_CELL);
        table.game->board[CellIndex(4, 7)] = 3;
        table.game->board[CellIndex(5, 8)] = 3;
        table.game->board[CellIndex(5, 7)] = 9;
        table.game->board[CellIndex(4, 8)] = 9;
        table.game->tilesLeft = 4;
        table.game->gravityOn = gravity;
        const auto result = tanrok::solve::solve(*table.game);
        EXPECT_FALSE(result.solved);
        EXPECT_TRUE(result.removals.empty());
    }
}

// The solver must follow the tiles where gravity moves them. Faces 5 at (1, 8)
// and (2, 8), faces 6 at (2, 7) and (3, 7); pairs are tried face by face. Taking
// the 5s first, gravity drops both 6s to row 8; without gravity they stay.
TEST(Solve, FollowsTheTilesWhereGravityMovesThem) {
    struct Case {
        BYTE gravity;
        Cell sixes[2];
    };
    const Case cases[] = {{0, {{2, 7}, {3, 7}}}, {1, {{2, 8}, {3, 8}}}};
    for (const Case& c : cases) {
        Table table;
        std::fill(std::begin(table.game->board), std::end(table.game->board), EMPTY_CELL);
        table.game->board[CellIndex(1, 8)] = 5;
        table.game->board[CellIndex(2, 8)] = 5;
        table.game->board[CellIndex(2, 7)] = 6;
        table.game->board[CellIndex(3, 7)] = 6;
        table.game->tilesLeft = 4;
        table.game->gravityOn = c.gravity;
        const auto result = tanrok::solve::solve(*table.game);
        ASSERT_TRUE(result.solved);
        ASSERT_EQ(result.removals.size(), 2u);
        const Removal& second = result.removals[1];
        EXPECT_EQ(second.first.column, c.sixes[0].column);
        EXPECT_EQ(second.first.row, c.sixes[0].row);
        EXPECT_EQ(second.second.column, c.sixes[1].column);
        EXPECT_EQ(second.second.row, c.sixes[1].row);
        std::string error;
        EXPECT_TRUE(tanrok::solve::replay(*table.game, result.removals, 0, 26, error)) << error;
        EXPECT_EQ(table.game->tilesLeft, 0);
    }
}

// The dead-end search on deals where it finds one (on the other deals above it
// finds none within its limit): its removals, played by the game's own press
// handler, leave tiles that the game itself finds no move among.
const DealCase kDeadEndDeals[] = {
    {"count_easy", "count", IDM_OPTION_EASY, false},
    {"count_easy_gravity", "count", IDM_OPTION_EASY, true},
    {"count_normal", "count", IDM_OPTION_NORMAL, false},
};

class DeadEndDeal : public testing::TestWithParam<DealCase> {};

TEST_P(DeadEndDeal, PressesLeaveTilesWithNoMove) {
    const DealCase& param = GetParam();
    ASSERT_TRUE(tanrok::platform::set_random_option(param.random));
    Table table;
    table.deal(param.level);
    table.game->gravityOn = param.gravity ? 1 : 0;
    int32_t before[BOARD_CELLS];
    std::copy(std::begin(table.game->board), std::end(table.game->board), before);

    const auto result = tanrok::solve::find_dead_end(*table.game);
    ASSERT_TRUE(result.solved) << "after " << result.nodes << " positions";
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(table.game->board)))
        << "the search must hand the board back as it was";
    std::string error;
    EXPECT_TRUE(tanrok::solve::replay(*table.game, result.removals, 0, 26, error)) << error;
    EXPECT_GT(table.game->tilesLeft, 0);
    EXPECT_FALSE(table.game->HasAnyMove());
}

INSTANTIATE_TEST_SUITE_P(Deals, DeadEndDeal, testing::ValuesIn(kDeadEndDeals),
                         [](const testing::TestParamInfo<DealCase>& info) { return info.param.name; });

// Small boards, each search against its answer. The crossed square of the test
// above, alone or beside a pair of 7s that always connects; a pair of 5s alone;
// the pair of 5s with one of them selected (highlighted), which is still a 5.
TEST(Solve, SmallBoardsClearOrStickAsTheyMust) {
    struct Tile {
        int32_t column, row, code;
    };
    struct Case {
        const char* what;
        std::vector<Tile> tiles;
        bool clears;
        bool sticks;
        std::size_t removals_to_stick;
    };
    const std::vector<Tile> crossed = {{4, 7, 3}, {5, 8, 3}, {5, 7, 9}, {4, 8, 9}};
    std::vector<Tile> crossed_and_sevens = crossed;
    crossed_and_sevens.push_back({10, 1, 7});
    crossed_and_sevens.push_back({11, 1, 7});
    const Case cases[] = {
        {"the crossed square", crossed, false, true, 0},
        {"the crossed square and two 7s", crossed_and_sevens, false, true, 1},
        {"two 5s", {{1, 8, 5}, {2, 8, 5}}, true, false, 0},
        {"two 5s, one selected", {{1, 8, 5 + HIGHLIGHT_OFFSET}, {2, 8, 5}}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table table;
        std::fill(std::begin(table.game->board), std::end(table.game->board), EMPTY_CELL);
        for (const Tile& t : c.tiles) table.game->board[CellIndex(t.column, t.row)] = t.code;
        table.game->tilesLeft = static_cast<int32_t>(c.tiles.size());
        int32_t before[BOARD_CELLS];
        std::copy(std::begin(table.game->board), std::end(table.game->board), before);

        const auto cleared = tanrok::solve::solve(*table.game);
        EXPECT_EQ(cleared.solved, c.clears);
        EXPECT_EQ(cleared.removals.size(), c.clears ? c.tiles.size() / 2 : 0u);
        const auto stuck = tanrok::solve::find_dead_end(*table.game);
        EXPECT_EQ(stuck.solved, c.sticks);
        EXPECT_EQ(stuck.removals.size(), c.removals_to_stick);
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(table.game->board)));
    }
}

// Every pixel named for a cell maps back to that cell by the press rule:
// column = (x - ox - 80) div 34 + 1, row = (y - oy - 90) div 44 + 1.
TEST(CellPixel, MapsBackToItsCellByThePressRule) {
    for (const auto origin : {std::array<int32_t, 2>{0, 26}, std::array<int32_t, 2>{112, 110}}) {
        for (int32_t c = 1; c <= NORMAL_COLUMNS; ++c) {
            for (int32_t r = 1; r <= PLAY_ROWS; ++r) {
                const auto p = tanrok::solve::cell_pixel({c, r}, origin[0], origin[1]);
                EXPECT_EQ((p.x - origin[0] - 80) / 34 + 1, c);
                EXPECT_EQ((p.y - origin[1] - 90) / 44 + 1, r);
                // Not on the cell's edge: a pixel off either way stays in the cell.
                EXPECT_EQ((p.x + 1 - origin[0] - 80) / 34 + 1, c);
                EXPECT_EQ((p.x - 1 - origin[0] - 80) / 34 + 1, c);
            }
        }
    }
}

TEST(ClickSteps, TwoClickLinesPerRemovalInPlayOrder) {
    const std::vector<Removal> removals = {{{1, 1}, {3, 1}}, {{18, 8}, {17, 8}}};
    EXPECT_EQ(tanrok::solve::click_steps(removals, 0, 26),
              "click 97 138\n"    // 80 + 17, 26 + 90 + 22
              "click 165 138\n"   // 80 + 2 * 34 + 17
              "click 675 446\n"   // 80 + 17 * 34 + 17, 26 + 90 + 7 * 44 + 22
              "click 641 446\n");
}

// The tool itself: it must deal after the earlier deals named with --after, so
// its board is the one the program deals after those commands.
std::string run(const std::vector<std::string>& args, int& status) {
    const tanrok::support::TempDir dir("solve");
    tanrok::support::Command command;
    command.argv = {TANROK_SOLVE_PROGRAM};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.out = dir.path() / "out";
    const tanrok::support::Exit exit = tanrok::support::run(command);
    status = exit.started && !exit.hung ? exit.shell_status() : -1;
    return tanrok::support::read_text(command.out);
}

using tanrok::support::lines_of;

TEST(Tool, PrintsThePressesOfTheDealAfterTheEarlierDeals) {
    // Expected: the library's answer for the same source after the same deals.
    ASSERT_TRUE(tanrok::platform::set_random_option("count"));
    Table table;
    table.deal(IDM_OPTION_NORMAL);
    table.deal(IDM_OPTION_EASY);
    const auto result = tanrok::solve::solve(*table.game);
    ASSERT_TRUE(result.solved);

    int status = 0;
    const std::string out =
        run({"--random", "count", "--after", "normal", "--level", "easy", "--origin", "0,26", "--wait-before-last",
             "57000"},
            status);
    ASSERT_EQ(status, 0);
    const auto lines = lines_of(out);
    ASSERT_EQ(lines.size(), 72u + 1u);
    EXPECT_EQ(lines[70], "wait 57000");
    auto expected = lines_of(tanrok::solve::click_steps(result.removals, 0, 26));
    expected.insert(expected.end() - 2, "wait 57000");
    EXPECT_EQ(lines, expected);
}

TEST(Tool, RefusesBadOptionsWithUsageStatus) {
    const std::vector<std::vector<std::string>> refused = {{"--level", "hard"}, {"--random", "sometimes"},
                                                          {"--origin", "5"},    {"--gravity", "maybe"},
                                                          {"--limit", "0"},     {"--frobnicate", "1"},
                                                          {"--level"}};
    for (const auto& args : refused) {
        int status = 0;
        const std::string out = run(args, status);
        EXPECT_EQ(status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(out.empty()) << ::testing::PrintToString(args);
    }
}

}  // namespace
