// The deal: what each level lays out, the exact boards that a zero and a counting
// random source give, how many random values a deal takes, the state it resets and
// leaves alone, and the music restart it begins with.
#include <array>
#include <map>

#include "tests/game/game_fixture.h"

namespace tanrok::game_test {
namespace {

struct LevelCase {
    int32_t difficulty;
    int32_t columns;
};

class DealLevelTest : public GameTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DealLevelTest, LaysOutEveryFaceOfTheLevelFourTimesInsideItsColumns) {
    const LevelCase level = GetParam();
    for (const char* source : {"count", "zero", "list:7,3,99,12345,4294967295,65536,31"}) {
        ASSERT_TRUE(platform::set_random_option(source));
        game_->SetDifficulty(nullptr, level.difficulty);
        game_->NewDeal();
        std::map<int32_t, int> faces;
        for (int32_t c = 0; c < BOARD_COLUMNS; ++c) {
            for (int32_t r = 0; r < BOARD_ROWS; ++r) {
                const int32_t code = cell(c, r);
                const bool play = c >= 1 && c <= level.columns && r >= 1 && r <= PLAY_ROWS;
                if (play) {
                    faces[code] += 1;
                } else {
                    EXPECT_EQ(code, EMPTY_CELL) << source << " cell " << c << "," << r;
                }
            }
        }
        ASSERT_EQ(faces.size(), static_cast<std::size_t>(2 * level.columns)) << source;
        for (const auto& [code, count] : faces) {
            EXPECT_GE(code, 0) << source;
            EXPECT_LT(code, 2 * level.columns) << source;
            EXPECT_EQ(count, 4) << source << " face " << code;
        }
        EXPECT_EQ(game_->tilesLeft, 8 * level.columns) << source;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DealLevelTest,
                         ::testing::Values(LevelCase{IDM_OPTION_EASY, 9}, LevelCase{IDM_OPTION_NORMAL, 18},
                                           LevelCase{0, 18}, LevelCase{40013, 18}, LevelCase{-40011, 18}));

// The code the fill puts in a play cell before the shuffle.
int32_t fill_code(int32_t column, int32_t row) { return 2 * (column - 1) + (row <= 4 ? 0 : 1); }

using DealTest = GameTest;

TEST_F(DealTest, ZeroSourceSwapsEveryCellWithTheFirst) {
    // Every swap targets (1, 1), so each cell ends with the fill code of the cell
    // before it in the scan order, and (1, 1) with the last one of the level.
    for (const LevelCase level : {LevelCase{IDM_OPTION_EASY, 9}, LevelCase{IDM_OPTION_NORMAL, 18}}) {
        ASSERT_TRUE(platform::set_random_option("zero"));
        game_->SetDifficulty(nullptr, level.difficulty);
        game_->NewDeal();
        int32_t previous = -1;
        for (int32_t c = 1; c <= level.columns; ++c) {
            for (int32_t r = 1; r <= PLAY_ROWS; ++r) {
                if (previous >= 0) {
                    EXPECT_EQ(cell(c, r), previous) << "cell " << c << "," << r;
                }
                previous = fill_code(c, r);
            }
        }
        EXPECT_EQ(cell(1, 1), 2 * level.columns - 1);
    }
    // The easy board as it reads on the screen.
    ASSERT_TRUE(platform::set_random_option("zero"));
    game_->SetDifficulty(nullptr, IDM_OPTION_EASY);
    game_->NewDeal();
    const std::array<int32_t, 8> column1 = {17, 0, 0, 0, 0, 1, 1, 1};
    for (int32_t r = 1; r <= 8; ++r) {
        EXPECT_EQ(cell(1, r), column1[static_cast<std::size_t>(r - 1)]) << "row " << r;
    }
    const std::array<int32_t, 8> row1 = {1, 3, 5, 7, 9, 11, 13, 15};
    for (int32_t c = 2; c <= 9; ++c) {
        EXPECT_EQ(cell(c, 1), row1[static_cast<std::size_t>(c - 2)]) << "column " << c;
    }
}

TEST_F(DealTest, CountingSourceDealsTheKnownEasyBoard) {
    ASSERT_TRUE(platform::set_random_option("count"));
    game_->SetDifficulty(nullptr, IDM_OPTION_EASY);
    game_->NewDeal();
    const char* expected =
        "0 14 10 6 13 1 3 11 7 . . . . . . . . .\n"
        "9 17 16 15 14 13 3 17 15 . . . . . . . . .\n"
        "9 5 2 15 11 8 3 5 4 . . . . . . . . .\n"
        "8 4 0 14 10 6 11 0 3 . . . . . . . . .\n"
        "16 12 8 14 4 2 9 10 8 . . . . . . . . .\n"
        "13 12 11 10 9 17 16 15 5 . . . . . . . . .\n"
        "7 16 17 13 5 12 4 1 2 . . . . . . . . .\n"
        "1 7 1 2 6 0 7 12 6 . . . . . . . . .\n";
    EXPECT_EQ(board(), expected);
}

TEST_F(DealTest, TakesTwoRandomValuesPerCell) {
    for (const LevelCase level : {LevelCase{IDM_OPTION_EASY, 9}, LevelCase{IDM_OPTION_NORMAL, 18}}) {
        ASSERT_TRUE(platform::set_random_option("count"));
        game_->SetDifficulty(nullptr, level.difficulty);
        game_->NewDeal();
        EXPECT_EQ(Random(), static_cast<DWORD>(16 * level.columns));
    }
}

TEST_F(DealTest, ResetsTheGameAndKeepsTheRest) {
    game_->NewDeal();
    // A game in progress: a selection, a hint, a history, a running clock, an end.
    game_->selectionActive = 1;
    game_->selectedColumn = 3;
    game_->selectedRow = 4;
    cell(3, 4) += HIGHLIGHT_OFFSET;
    game_->hintShown = 1;
    game_->hintColumn1 = 5;
    game_->hintRow1 = 6;
    game_->hintColumn2 = 7;
    game_->hintRow2 = 8;
    game_->undoCount = 9;
    game_->undoSlots[0][0] = 11;
    game_->tilesLeft = 10;
    game_->gameOver = 1;
    game_->elapsedSeconds = 77;
    game_->timerRunning = 1;
    game_->gravityOn = 1;
    g_clearCuePlayed = 1;

    game_->NewDeal();

    EXPECT_EQ(game_->selectionActive, 0);
    EXPECT_EQ(game_->hintShown, 0);
    EXPECT_EQ(game_->undoCount, 0);
    EXPECT_EQ(game_->tilesLeft, 144);
    EXPECT_EQ(game_->gameOver, 0);
    EXPECT_EQ(game_->elapsedSeconds, 0);
    EXPECT_EQ(game_->timerRunning, 0);
    for (int32_t code : game_->board) {
        EXPECT_TRUE(code < HIGHLIGHT_OFFSET || code == EMPTY_CELL) << code;
    }
    // Left as they were.
    EXPECT_EQ(game_->gravityOn, 1);
    EXPECT_EQ(game_->difficulty, IDM_OPTION_NORMAL);
    EXPECT_EQ(game_->bgmSetting, IDM_OPTION_BGM_OFF);
    EXPECT_EQ(game_->selectedColumn, 3);
    EXPECT_EQ(game_->selectedRow, 4);
    EXPECT_EQ(game_->hintColumn1, 5);
    EXPECT_EQ(game_->hintRow2, 8);
    EXPECT_EQ(game_->undoSlots[0][0], 11);
    EXPECT_EQ(g_clearCuePlayed, 1);
    // A deal asks for no repaint: its callers do.
    EXPECT_EQ(take_repaint(), Repaint::None);
}

struct MusicCase {
    int32_t bgmSetting;
    bool waveLoaded;
    std::vector<std::string> expected;
};

TEST_F(DealTest, RestartsTheMusicFirst) {
    const MusicCase cases[] = {
        {IDM_OPTION_BGM_ON, true, {"sound stop", "sleep 500", "sound 109 13"}},
        {IDM_OPTION_BGM_OFF, true, {"sound stop"}},
        {0, true, {"sound stop"}},
        {IDM_OPTION_BGM_ON, false, {"sound stop"}},
    };
    ASSERT_NE(game_->bgmWave, nullptr) << "the music resource is missing";
    const LPCVOID music = game_->bgmWave;
    for (const MusicCase& c : cases) {
        game_->SetBgm(nullptr, c.bgmSetting);
        game_->bgmWave = c.waveLoaded ? music : nullptr;
        // The music starts before the board is refilled: the deal's values of
        // Random come after it, and the old board is still there while it starts.
        log_.on_event = [](const std::string& line) {
            if (line == "sound 109 13") {
                EXPECT_EQ(g_game->board[CellIndex(1, 1)], EMPTY_CELL);
            }
        };
        std::fill(std::begin(game_->board), std::end(game_->board), EMPTY_CELL);
        game_->NewDeal();
        log_.on_event = nullptr;
        EXPECT_EQ(log_.take(), c.expected) << "setting " << c.bgmSetting << " loaded " << c.waveLoaded;
    }
}

}  // namespace
}  // namespace tanrok::game_test
