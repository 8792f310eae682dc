// The connection rule: two tiles join when a path of at most three straight legs
// through empty cells links them, the empty ring around the board included. Each
// test tries the candidate middle legs in a fixed order and stops at the first
// success; every run it examines lies on the 20 x 10 board.
//
// The rule runs for every pair of equal tiles after every paint, so each test
// first finds how far the empty cells reach from each tile along the direction of
// its legs. A leg of the tables is clear exactly when its far end lies within that
// reach, so the passes try only those rows (or columns) that leave both legs clear,
// in their order, and skip the others, which could only fail.
#include "game/game.h"

namespace {

// The empty run next to a tile, along its column or its row: the lowest and
// highest index a leg from the tile may end on. The tile's own cell is not read.
struct Reach {
    int32_t low;
    int32_t high;
};

Reach column_reach(const int32_t (&board)[BOARD_CELLS], int32_t column, int32_t row) {
    Reach reach{row, row};
    while (reach.low > 0 && board[CellIndex(column, reach.low - 1)] == EMPTY_CELL) {
        --reach.low;
    }
    while (reach.high < BOARD_ROWS - 1 && board[CellIndex(column, reach.high + 1)] == EMPTY_CELL) {
        ++reach.high;
    }
    return reach;
}

Reach row_reach(const int32_t (&board)[BOARD_CELLS], int32_t column, int32_t row) {
    Reach reach{column, column};
    while (reach.low > 0 && board[CellIndex(reach.low - 1, row)] == EMPTY_CELL) {
        --reach.low;
    }
    while (reach.high < BOARD_COLUMNS - 1 && board[CellIndex(reach.high + 1, row)] == EMPTY_CELL) {
        ++reach.high;
    }
    return reach;
}

int32_t max_of(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min_of(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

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
    // Both vertical legs are clear exactly for the rows low..high.
    const Reach left = column_reach(board, cmin, caseA ? rmin : rmax);
    const Reach right = column_reach(board, cmax, caseA ? rmax : rmin);
    const int32_t low = max_of(left.low, right.low);
    const int32_t high = min_of(left.high, right.high);

    // Between the tiles: a Z shape.
    for (int32_t y = max_of(rmin + 1, low); y <= min_of(rmax - 1, high); ++y) {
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
    for (int32_t y = low; y <= min_of(rmin, high); ++y) {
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
    for (int32_t y = max_of(rmax, low); y <= high; ++y) {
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
    // Both horizontal legs are clear exactly for the columns low..high.
    const Reach upper = row_reach(board, caseA ? cmin : cmax, rmin);
    const Reach lower = row_reach(board, caseA ? cmax : cmin, rmax);
    const int32_t low = max_of(upper.low, lower.low);
    const int32_t high = min_of(upper.high, lower.high);

    // Between the tiles.
    for (int32_t x = max_of(cmin + 1, low); x <= min_of(cmax - 1, high); ++x) {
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
    for (int32_t x = low; x <= min_of(cmin, high); ++x) {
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
    for (int32_t x = max_of(cmax, low); x <= high; ++x) {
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
