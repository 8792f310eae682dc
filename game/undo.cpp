// The undo history: up to 72 board snapshots inside the Game, the oldest dropped
// when a removal finds the history full.
#include "game/game.h"

#include <cstring>

void Game::PushUndo() {
    if (undoCount < UNDO_DEPTH) {
        std::memcpy(undoSlots[undoCount], board, sizeof board);
        undoCount += 1;
        return;
    }
    // Ascending, so every slot is read before it is overwritten.
    for (int32_t slot = 1; slot <= UNDO_DEPTH - 1; ++slot) {
        std::memcpy(undoSlots[slot - 1], undoSlots[slot], sizeof board);
    }
    std::memcpy(undoSlots[UNDO_DEPTH - 1], board, sizeof board);
}

void Game::Undo(HWND window) {
    if (undoCount == 0) {
        return;
    }
    std::memcpy(board, undoSlots[undoCount - 1], sizeof board);
    undoCount -= 1;
    tilesLeft += 2;
    // The restored board holds no highlighted code.
    selectionActive = 0;
    hintShown = 0;
    InvalidateRect(window, nullptr, TRUE);
}
