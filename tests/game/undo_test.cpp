// The undo history: a full history that drops its oldest snapshot, what an undo
// restores and clears, and the cases where it does nothing.
#include "tests/game/game_fixture.h"

namespace tanrok::game_test {
namespace {

using UndoTest = GameTest;

// Board number k: a removable pair of face 0 at (1, 1) and (2, 1), and k written
// in two pairs of faces further right, so that every board differs.
std::string numbered_board(int k) {
    std::string text;
    for (int32_t row = 1; row <= 8; ++row) {
        for (int32_t column = 1; column <= 18; ++column) {
            std::string token = ".";
            if (row == 1 && column <= 2) {
                token = "0";
            } else if (row == 4 && (column == 10 || column == 11)) {
                token = std::to_string(1 + k % 35);
            } else if (row == 6 && (column == 10 || column == 11)) {
                token = std::to_string(1 + k / 35);
            }
            text += (column > 1 ? " " : "") + token;
        }
        text += '\n';
    }
    return text;
}

TEST_F(UndoTest, AFullHistoryDropsTheOldestSnapshot) {
    // 73 removals, each from a board of its own, with the clock running.
    for (int k = 1; k <= 73; ++k) {
        set_board(numbered_board(k));
        game_->undoCount = std::min(k - 1, 72);
        press_cell(1, 1);
        press_cell(2, 1);
        ASSERT_EQ(game_->undoCount, std::min(k, 72)) << "removal " << k;
    }
    game_->elapsedSeconds = 321;
    const int32_t tiles = game_->tilesLeft;
    // 72 undos bring back boards 73 down to 2, each whole and plain.
    for (int k = 73; k >= 2; --k) {
        take_repaint();
        game_->Undo(window_);
        EXPECT_EQ(board(), normalized(numbered_board(k))) << "undo back to board " << k;
        EXPECT_EQ(game_->undoCount, k - 2);
        EXPECT_EQ(game_->tilesLeft, tiles + 2 * (74 - k));
        EXPECT_EQ(take_repaint(), Repaint::Erase);
    }
    // The 73rd finds the history empty.
    const std::string last = board();
    game_->Undo(window_);
    EXPECT_EQ(board(), last);
    EXPECT_EQ(game_->tilesLeft, tiles + 2 * 72);
    EXPECT_EQ(take_repaint(), Repaint::None);
    EXPECT_EQ(game_->elapsedSeconds, 321);
}

TEST_F(UndoTest, UndoClearsTheSelectionAndTheHint) {
    const std::string start = numbered_board(5);
    struct Case {
        const char* name;
        void (*mark)(Game& game, HWND window);
    };
    const Case cases[] = {
        {"a selected tile", [](Game& game, HWND) { game.board[CellIndex(10, 4)] += HIGHLIGHT_OFFSET, game.selectionActive = 1, game.selectedColumn = 10, game.selectedRow = 4; }},
        {"a hint", [](Game& game, HWND window) { game.ShowHint(window); }},
    };
    for (const Case& c : cases) {
        set_board(start);
        press_cell(1, 1);
        press_cell(2, 1);
        ASSERT_EQ(game_->undoCount, 1);
        c.mark(*game_, window_);
        game_->Undo(window_);
        EXPECT_EQ(game_->selectionActive, 0) << c.name;
        EXPECT_EQ(game_->hintShown, 0) << c.name;
        EXPECT_EQ(board(), normalized(start)) << c.name;
        // A hint asked afterwards searches and marks again.
        game_->ShowHint(window_);
        EXPECT_EQ(game_->hintShown, 1) << c.name;
        EXPECT_EQ(cell(1, 1), HIGHLIGHT_OFFSET) << c.name;
    }
}

TEST_F(UndoTest, NothingToUndoAfterADeal) {
    set_board(numbered_board(1));
    press_cell(1, 1);
    press_cell(2, 1);
    game_->NewDeal();
    take_repaint();
    const std::string dealt = board();
    game_->Undo(window_);
    EXPECT_EQ(board(), dealt);
    EXPECT_EQ(game_->tilesLeft, 144);
    EXPECT_EQ(take_repaint(), Repaint::None);
}

}  // namespace
}  // namespace tanrok::game_test
