// The connection rule: two tiles join when a path of at most three straight legs
// through empty cells links them, the empty ring around the board included. Each
// test tries the candidate middle legs in a fixed order and stops at the first
// success; every run it examines lies on the 20 x 10 board.
#include "game/game.h"

bool Game::RowRunClear(int32_t firstColumn, int32_t lastColumn, int32_t row) const {
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
        if (board[CellIndex(c, row)] != EMPTY_CELL) {
            return false;
        }
    }
    return true;
}

bool Game::ColumnRunClear(int32_t column, int32_t firstRow, int32_t lastRow) const {
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (board[CellIndex(column, r)] != EMPTY_CELL) {
            return false;
        }
    }
    return true;
}

bool Game::ConnectViaRow(int32_t column1, int32_t row1, int32_t column2, int32_t row2) const {
    // Tiles in one column are left to the column test.
    if (column1 == column2) {
        return false;
    }
    const int32_t cmin = column1 < column2 ? column1 : column2;
    const int32_t cmax = column1 < column2 ? column2 : column1;
    const int32_t rmin = row1 < row2 ? row1 : row2;
    const int32_t rmax = row1 < row2 ? row2 : row1;
    // Case A: the tiles lie at (cmin, rmin) and (cmax, rmax); case B: at (cmin, rmax) and (cmax, rmin).
    const bool caseA = (cmin == column1 && rmin == row1) || (cmin == column2 && rmin == row2);

    // Between the tiles: a Z shape.
    for (int32_t y = rmin + 1; y <= rmax - 1; ++y) {
        if (!RowRunClear(cmin + 1, cmax - 1, y)) {
            continue;
        }
        if (caseA) {
            if (ColumnRunClear(cmin, rmin + 1, y) && ColumnRunClear(cmax, y, rmax - 1)) {
                return true;
            }
        } else {
            if (ColumnRunClear(cmax, rmin + 1, y) && ColumnRunClear(cmin, y, rmax - 1)) {
                return true;
            }
        }
    }
    // Above, down to the upper tile's row: a U over the top, an L or a straight line.
    for (int32_t y = 0; y <= rmin; ++y) {
        if (!RowRunClear(cmin + 1, cmax - 1, y)) {
            continue;
        }
        if (caseA) {
            if (ColumnRunClear(cmin, y, rmin - 1) && ColumnRunClear(cmax, y, rmax - 1)) {
                return true;
            }
        } else {
            if (ColumnRunClear(cmin, y, rmax - 1) && ColumnRunClear(cmax, y, rmin - 1)) {
                return true;
            }
        }
    }
    // Below, from the lower tile's row: a U under the bottom, an L or a straight line.
    for (int32_t y = rmax; y <= BOARD_ROWS - 1; ++y) {
        if (!RowRunClear(cmin + 1, cmax - 1, y)) {
            continue;
        }
        if (caseA) {
            if (ColumnRunClear(cmin, rmin + 1, y) && ColumnRunClear(cmax, rmax + 1, y)) {
                return true;
            }
        } else {
            if (ColumnRunClear(cmin, rmax + 1, y) && ColumnRunClear(cmax, rmin + 1, y)) {
                return true;
            }
        }
    }
    return false;
}

bool Game::ConnectViaColumn(int32_t column1, int32_t row1, int32_t column2, int32_t row2) const {
    // Tiles in one row are left to the row test.
    if (row1 == row2) {
        return false;
    }
    const int32_t cmin = column1 < column2 ? column1 : column2;
    const int32_t cmax = column1 < column2 ? column2 : column1;
    const int32_t rmin = row1 < row2 ? row1 : row2;
    const int32_t rmax = row1 < row2 ? row2 : row1;
    // In one column this is always case A, the upper tile standing for (cmin, rmin).
    const bool caseA = (cmin == column1 && rmin == row1) || (cmin == column2 && rmin == row2);

    // Between the tiles.
    for (int32_t x = cmin + 1; x <= cmax - 1; ++x) {
        if (!ColumnRunClear(x, rmin + 1, rmax - 1)) {
            continue;
        }
        if (caseA) {
            if (RowRunClear(cmin + 1, x, rmin) && RowRunClear(x, cmax - 1, rmax)) {
                return true;
            }
        } else {
            if (RowRunClear(cmin + 1, x, rmax) && RowRunClear(x, cmax - 1, rmin)) {
                return true;
            }
        }
    }
    // Left, up to the left tile's column.
    for (int32_t x = 0; x <= cmin; ++x) {
        if (!ColumnRunClear(x, rmin + 1, rmax - 1)) {
            continue;
        }
        if (caseA) {
            if (RowRunClear(x, cmin - 1, rmin) && RowRunClear(x, cmax - 1, rmax)) {
                return true;
            }
        } else {
            if (RowRunClear(x, cmin - 1, rmax) && RowRunClear(x, cmax - 1, rmin)) {
                return true;
            }
        }
    }
    // Right, from the right tile's column.
    for (int32_t x = cmax; x <= BOARD_COLUMNS - 1; ++x) {
        if (!ColumnRunClear(x, rmin + 1, rmax - 1)) {
            continue;
        }
        if (caseA) {
            if (RowRunClear(cmin + 1, x, rmin) && RowRunClear(cmax + 1, x, rmax)) {
                return true;
            }
        } else {
            if (RowRunClear(cmin + 1, x, rmax) && RowRunClear(cmax + 1, x, rmin)) {
                return true;
            }
        }
    }
    return false;
}

bool Game::CanConnect(int32_t column1, int32_t row1, int32_t column2, int32_t row2) const {
    return ConnectViaRow(column1, row1, column2, row2) || ConnectViaColumn(column1, row1, column2, row2);
}
