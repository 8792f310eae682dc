// The board solver behind tanrok-solve and the end-to-end tests: it deals a board
// exactly as the program does (through the one Game and the platform's Random) and
// searches, depth first with undo, for removals that clear it, or that leave it at
// a dead end. Its answers are presses at screen pixels, so a script can play them
// into the real program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

namespace tanrok::solve {

struct Cell {
    int32_t column = 0;
    int32_t row = 0;
};

// One removal: the first press selects, the second removes the pair.
struct Removal {
    Cell first;
    Cell second;
};

struct SolveResult {
    bool solved = false;            // the search found what it looked for
    std::vector<Removal> removals;  // in play order; empty unless solved
    uint64_t nodes = 0;             // positions visited
};

// A Game that plays without a window, a command bar, resources or music, so
// that a deal neither pauses nor plays. The level is taken at each deal from
// the Game's difficulty field, as the program's deal does.
struct Table {
    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Deals as the program would: difficulty is 40011 (easy) or 40012 (normal).
    void deal(int32_t difficulty);

    Game* game = nullptr;
};

// Searches the game's board for a clearing sequence, with gravity as its
// gravityOn field says. Tiles highlighted by a selection or a hint count as their
// faces. The board comes back as it was. node_limit bounds the positions visited,
// so a hopeless board ends the search instead of the run.
SolveResult solve(Game& game, uint64_t node_limit = 5'000'000);

// The same search for removals after which tiles remain but no pair can be
// removed: a dead end.
SolveResult find_dead_end(Game& game, uint64_t node_limit = 5'000'000);

// A pixel inside cell (column, row) of the playfield whose origin is (ox, oy).
struct Pixel {
    int32_t x = 0;
    int32_t y = 0;
};
Pixel cell_pixel(Cell cell, int32_t ox, int32_t oy);

// Plays the removals into the game by its own press handler at the cells'
// pixels; false (with error naming the removal) when one does not remove its pair.
bool replay(Game& game, const std::vector<Removal>& removals, int32_t ox, int32_t oy, std::string& error);

// The removals as tanrok-script steps, two `click X Y` lines each.
std::string click_steps(const std::vector<Removal>& removals, int32_t ox, int32_t oy);

}  // namespace tanrok::solve
