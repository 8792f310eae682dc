// A search for a sequence of removals that clears a dealt board, so end-to-end
// tests can clear boards by real presses. The connection rule is asked of the
// game itself through the predicate; the search only tries pairs in scan order
// and backs up when it runs into a dead end.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/game.h"

namespace tanrok::testing {

struct Cell {
    int column;
    int row;
};

struct Removal {
    Cell first;
    Cell second;
};

// connects(board, c1, r1, c2, r2): true when the rule joins the two cells of board.
using ConnectRule = std::function<bool(const int32_t* board, int, int, int, int)>;

class Solver {
public:
    explicit Solver(ConnectRule connects, long budget = 200000) : connects_(std::move(connects)), budget_(budget) {}

    // The removals, in order, that empty the board (gravity off); false when none
    // was found within the budget.
    bool solve(const int32_t (&board)[BOARD_CELLS], std::vector<Removal>& removals) {
        int32_t work[BOARD_CELLS];
        int tiles = 0;
        for (int i = 0; i < BOARD_CELLS; ++i) {
            work[i] = board[i] >= HIGHLIGHT_OFFSET && board[i] < EMPTY_CELL ? board[i] - HIGHLIGHT_OFFSET : board[i];
            tiles += work[i] != EMPTY_CELL ? 1 : 0;
        }
        removals.clear();
        goal_dead_end_ = false;
        return search(work, tiles, removals);
    }

    // Removals after which tiles remain but no pair can be removed.
    bool find_dead_end(const int32_t (&board)[BOARD_CELLS], std::vector<Removal>& removals) {
        int32_t work[BOARD_CELLS];
        int tiles = 0;
        for (int i = 0; i < BOARD_CELLS; ++i) {
            work[i] = board[i] >= HIGHLIGHT_OFFSET && board[i] < EMPTY_CELL ? board[i] - HIGHLIGHT_OFFSET : board[i];
            tiles += work[i] != EMPTY_CELL ? 1 : 0;
        }
        removals.clear();
        goal_dead_end_ = true;
        return search(work, tiles, removals);
    }

private:
    bool search(int32_t* board, int tiles, std::vector<Removal>& removals) {
        if (tiles == 0) {
            return !goal_dead_end_;
        }
        if (--budget_ < 0) {
            return false;
        }
        bool anyMove = false;
        for (int c1 = 1; c1 <= NORMAL_COLUMNS; ++c1) {
            for (int r1 = 1; r1 <= PLAY_ROWS; ++r1) {
                const int32_t face = board[CellIndex(c1, r1)];
                if (face == EMPTY_CELL) {
                    continue;
                }
                for (int c2 = c1; c2 <= NORMAL_COLUMNS; ++c2) {
                    for (int r2 = c2 == c1 ? r1 + 1 : 1; r2 <= PLAY_ROWS; ++r2) {
                        if (board[CellIndex(c2, r2)] != face || !connects_(board, c1, r1, c2, r2)) {
                            continue;
                        }
                        anyMove = true;
                        board[CellIndex(c1, r1)] = EMPTY_CELL;
                        board[CellIndex(c2, r2)] = EMPTY_CELL;
                        removals.push_back({{c1, r1}, {c2, r2}});
                        if (search(board, tiles - 2, removals)) {
                            return true;
                        }
                        removals.pop_back();
                        board[CellIndex(c1, r1)] = face;
                        board[CellIndex(c2, r2)] = face;
                        if (budget_ < 0) {
                            return false;
                        }
                    }
                }
            }
        }
        return goal_dead_end_ && !anyMove;
    }

    ConnectRule connects_;
    long budget_;
    bool goal_dead_end_ = false;
};

}  // namespace tanrok::testing
