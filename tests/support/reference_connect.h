// An independent statement of the connection rule for the tests and the
// benchmarks: a 0-1 breadth-first search over cell x direction on the 20 x 10
// board, a turn costing 1 and at most 2 turns allowed. Its buffers are made once,
// not per query.
#pragma once

#include <array>
#include <cstdint>

#include "game/game.h"

namespace tanrok::game_test {

class ReferenceConnect {
public:
    // True when empty cells join (c1, r1) and (c2, r2) by at most three straight
    // legs; the two end cells' own codes are never looked at.
    bool connect(const int32_t (&board)[BOARD_CELLS], int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
        if (c1 == c2 && r1 == r2) {
            return false;
        }
        turns_.fill(kUnreached);
        head_ = tail_ = 0;
        const int32_t start = CellIndex(c1, r1);
        const int32_t target = CellIndex(c2, r2);
        for (int d = 0; d < 4; ++d) {
            turns_[static_cast<std::size_t>(start * 4 + d)] = 0;
            push_back(start * 4 + d);
        }
        while (head_ != tail_) {
            const int32_t state = pop_front();
            const int32_t at = state / 4;
            const int d = state % 4;
            const uint8_t t = turns_[static_cast<std::size_t>(state)];
            // Straight on, free.
            const int32_t column = at / BOARD_ROWS + kDc[d];
            const int32_t row = at % BOARD_ROWS + kDr[d];
            if (column >= 0 && column < BOARD_COLUMNS && row >= 0 && row < BOARD_ROWS) {
                const int32_t next = CellIndex(column, row);
                if (next == target) {
                    return true;
                }
                if (board[next] == EMPTY_CELL) {
                    relax(next * 4 + d, t, true);
                }
            }
            // A turn where we stand costs one.
            if (t < 2) {
                for (int e = 0; e < 4; ++e) {
                    if (e != d) {
                        relax(at * 4 + e, static_cast<uint8_t>(t + 1), false);
                    }
                }
            }
        }
        return false;
    }

private:
    static constexpr uint8_t kUnreached = 0xff;
    static constexpr int kDc[4] = {1, -1, 0, 0};
    static constexpr int kDr[4] = {0, 0, 1, -1};
    static constexpr std::size_t kRing = 4096;

    void relax(int32_t state, uint8_t t, bool front) {
        if (t >= turns_[static_cast<std::size_t>(state)]) {
            return;
        }
        turns_[static_cast<std::size_t>(state)] = t;
        if (front) {
            head_ = (head_ + kRing - 1) % kRing;
            queue_[head_] = static_cast<int16_t>(state);
        } else {
            push_back(state);
        }
    }
    void push_back(int32_t state) {
        queue_[tail_] = static_cast<int16_t>(state);
        tail_ = (tail_ + 1) % kRing;
    }
    int32_t pop_front() {
        const int32_t state = queue_[head_];
        head_ = (head_ + 1) % kRing;
        return state;
    }

    std::array<uint8_t, BOARD_CELLS * 4> turns_{};
    std::array<int16_t, kRing> queue_{};
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

}  // namespace tanrok::game_test
