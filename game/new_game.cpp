// The New command's fresh start: a new back buffer, which deals, and a repaint
// with erase. Kept apart from the clock and the end-of-game test because it is the
// one game operation that reaches into painting.
#include "game/game.h"

void Game::StartNewGame(HWND window) {
    ResetBackBuffer(window);
    InvalidateRect(window, nullptr, TRUE);
}
