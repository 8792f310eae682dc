// The two searches for a removable pair: the dead-end test, which counts a
// highlighted tile as its face, and the hint, which marks the first pair found.
// Both walk the board in the same order and ask the connection rule the same way.
#include "game/game.h"

#include "game/pair_scan.h"

using tanrok::game::find_pair;

namespace {

// The connection rule as both searches ask it: the row test, then the column test.
auto connect_rule(const Game& game) {
    return [&game](int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
        return game.ConnectViaRow(c1, r1, c2, r2) || game.ConnectViaColumn(c1, r1, c2, r2);
    };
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
    return find_pair(board, sameFace, connect_rule(*this), c1, r1, c2, r2);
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
    if (!find_pair(board, sameFace, connect_rule(*this), c1, r1, c2, r2)) {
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
