// The player's move: a press mapped to a cell selects a tile, ends the selection,
// or removes a matching connected pair, saving the board first and letting the
// tiles fall when gravity is on. Whether the game has ended is decided after the
// repaint, not here.
#include "game/game.h"

void Game::OnClick(HWND window, int32_t x, int32_t y) {
    if (gameOver == 1) {
        return;
    }
    // The hint marks go with every press, also with one that is then ignored.
    if (hintShown == 1) {
        board[CellIndex(hintColumn1, hintRow1)] -= HIGHLIGHT_OFFSET;
        board[CellIndex(hintColumn2, hintRow2)] -= HIGHLIGHT_OFFSET;
        hintShown = 0;
    }

    const int32_t ox = g_playOrigin.left;
    const int32_t oy = g_playOrigin.top;
    if (x < ox + 80 || x > ox + 760 || y < oy + 90 || y > oy + 530) {
        return;
    }
    // The accepted rectangle reaches column 21 and row 11, past the board's edge.
    const int32_t column = (x - ox - 80) / CELL_PITCH_X + 1;
    const int32_t row = (y - oy - 90) / CELL_PITCH_Y + 1;
    if (column > BOARD_COLUMNS - 1 || row > BOARD_ROWS - 1) {
        return;
    }

    const int32_t pressed = CellIndex(column, row);
    if (selectionActive == 0) {
        if (board[pressed] == EMPTY_CELL) {
            return;
        }
        board[pressed] += HIGHLIGHT_OFFSET;
        selectedColumn = column;
        selectedRow = row;
        selectionActive = 1;
    } else {
        const int32_t selected = CellIndex(selectedColumn, selectedRow);
        if (pressed == selected) {
            board[selected] -= HIGHLIGHT_OFFSET;
        } else if (board[pressed] != board[selected] - HIGHLIGHT_OFFSET) {
            board[selected] -= HIGHLIGHT_OFFSET;
        } else if (ConnectViaRow(selectedColumn, selectedRow, column, row) ||
                   ConnectViaColumn(selectedColumn, selectedRow, column, row)) {
            // The snapshot is the board before the removal, with no highlighted cell.
            board[selected] -= HIGHLIGHT_OFFSET;
            PushUndo();
            board[selected] = EMPTY_CELL;
            board[pressed] = EMPTY_CELL;
            tilesLeft -= 2;
            if (gravityOn == 1) {
                ApplyGravity();
            }
        } else {
            board[selected] -= HIGHLIGHT_OFFSET;
        }
        selectionActive = 0;
    }

    InvalidateRect(window, nullptr, FALSE);
}

void Game::ApplyGravity() {
    // One pass suffices: each empty cell found pulls everything above it down by one.
    for (int32_t c = 1; c <= NORMAL_COLUMNS; ++c) {
        for (int32_t j = 2; j <= PLAY_ROWS; ++j) {
            if (board[CellIndex(c, j)] != EMPTY_CELL) {
                continue;
            }
            for (int32_t k = j; k >= 2; --k) {
                board[CellIndex(c, k)] = board[CellIndex(c, k - 1)];
            }
            board[CellIndex(c, 1)] = EMPTY_CELL;
        }
    }
}
