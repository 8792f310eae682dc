// The pair scan that the hint and the dead-end test share, over a board and with
// the face test and the connection test as parameters (the benchmarks run it with
// a baseline connection test). Internal to game/; allocates nothing.
#pragma once

#include <bit>
#include <cstdint>

#include "game/game.h"

namespace tanrok::game {

// First tiles column by column, top to bottom; partners from row 1 of the first
// tile's own column onward, the cell itself skipped. Stops at the first pair that
// passes the face test and the connection test (the game asks its row test, then
// its column test).
//
// A partner of another face fails either face test, so the scan looks only at the
// cells of the first tile's face: when it first reaches a column it notes, face by
// face, which rows of that column hold the face, plain or highlighted, and then
// takes those rows top to bottom. The pairs reach the connection test in the order
// of the cell-by-cell scan all the same.
template <typename SameFace, typename Connect>
bool find_pair(const int32_t (&board)[BOARD_CELLS], SameFace sameFace, Connect connect, int32_t& column1,
               int32_t& row1, int32_t& column2, int32_t& row2) {
    // Bit r of rowsOf[c][f]: cell (c, r) holds face f. Empty cells and codes off
    // the board's range go to the extra face TILE_KINDS, which no tile has.
    uint16_t rowsOf[NORMAL_COLUMNS + 1][TILE_KINDS + 1];
    uint32_t noted = 0;
    auto rows_of = [&](int32_t c, int32_t face) {
        if ((noted >> c & 1u) == 0) {
            uint16_t* rows = rowsOf[c];
            for (int32_t f = 0; f <= TILE_KINDS; ++f) {
                rows[f] = 0;
            }
            for (int32_t r = 1; r <= PLAY_ROWS; ++r) {
                const int32_t code = board[CellIndex(c, r)];
                const int32_t f = code >= 0 && code < HIGHLIGHT_OFFSET               ? code
                                  : code >= HIGHLIGHT_OFFSET && code < EMPTY_CELL ? code - HIGHLIGHT_OFFSET
                                                                                   : TILE_KINDS;
                rows[f] = static_cast<uint16_t>(rows[f] | 1u << r);
            }
            noted |= 1u << c;
        }
        return static_cast<uint32_t>(rowsOf[c][face]);
    };

    for (int32_t c1 = 1; c1 <= NORMAL_COLUMNS; ++c1) {
        for (int32_t r1 = 1; r1 <= PLAY_ROWS; ++r1) {
            const int32_t a = board[CellIndex(c1, r1)];
            if (a < 0 || a >= EMPTY_CELL) {
                continue;
            }
            const int32_t face = a < HIGHLIGHT_OFFSET ? a : a - HIGHLIGHT_OFFSET;
            for (int32_t c2 = c1; c2 <= NORMAL_COLUMNS; ++c2) {
                uint32_t rows = rows_of(c2, face);
                if (c2 == c1) {
                    rows &= ~(1u << r1);
                }
                while (rows != 0) {
                    const int32_t r2 = std::countr_zero(rows);
                    rows &= rows - 1;
                    if (!sameFace(a, board[CellIndex(c2, r2)])) {
                        continue;
                    }
                    if (connect(c1, r1, c2, r2)) {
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

}  // namespace tanrok::game
