// The two searches for a removable pair: the dead-end test, which counts a
// highlighted tile as its face, and the hint, which marks the first pair found.
// Both walk the board in the same order and ask the connection rule the same way.
#include "game/game.h"

namespace {

// First tiles column by column, top to bottom; partners from row 1 of the first
// tile's own column onward. Stops at the first pair that passes both tests.
template <typename SameFace>
bool find_pair(const Game& game, SameFace sameFace, int32_t& column1, int32_t& row1, int32_t& column2,
               int32_t& row2) {
    for (int32_t c1 = 1; c1 <= NORMAL_COLUMNS; ++c1) {
        for (int32_t r1 = 1; r1 <= PLAY_ROWS; ++r1) {
            const int32_t a = game.board[CellIndex(c1, r1)];
            if (a == EMPTY_CELL) {
                continue;
            }
            for (int32_t c2 = c1; c2 <= NORMAL_COLUMNS; ++c2) {
                for (int32_t r2 = 1; r2 <= PLAY_ROWS; ++r2) {
                    if (c2 == c1 && r2 == r1) {
                        continue;
                    }
                    if (!sameFace(a, game.board[CellIndex(c2, r2)])) {
                        continue;
                    }
                    if (game.ConnectViaRow(c1, r1, c2, r2) || game.ConnectViaColumn(c1, r1, c2, r2)) {
                        column1 = c1;
                        row1 = r1;
                        column2 = c2;
                        row2 = r2;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

}  // namespace

bool Game::HasAnyMove() const {
    // A selected or hinted tile still counts as its face. An empty partner never
    // matches: a highlighted face 0 (36) plus the offset would otherwise equal
    // EMPTY_CELL and pair a tile with an empty cell.
    auto sameFace = [](int32_t a, int32_t b) {
        return b != EMPTY_CELL && (a == b || a + HIGHLIGHT_OFFSET == b || b + HIGHLIGHT_OFFSET == a);
    };
    int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    return find_pair(*this, sameFace, c1, r1, c2, r2);
}

void Game::ShowHint(HWND window) {
    if (gameOver == 1) {
        return;
    }
    if (hintShown == 1) {
        return;
    }
    if (selectionActive == 1) {
        selectionActive = 0;
        board[CellIndex(selectedColumn, selectedRow)] -= HIGHLIGHT_OFFSET;
    }
    hintShown = 1;

    // No cell is highlighted now, so equal codes mean the same plain face.
    auto sameFace = [](int32_t a, int32_t b) { return a == b; };
    int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!find_pair(*this, sameFace, c1, r1, c2, r2)) {
        hintShown = 0;
        return;
    }
    board[CellIndex(c1, r1)] += HIGHLIGHT_OFFSET;
    board[CellIndex(c2, r2)] += HIGHLIGHT_OFFSET;
    hintColumn1 = c1;
    hintRow1 = r1;
    hintColumn2 = c2;
    hintRow2 = r2;
    InvalidateRect(window, nullptr, TRUE);
}
