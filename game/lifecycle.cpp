// The life of one game after its deal: the one-second clock and the end-of-game
// test that follows every paint, with its two endings and their cues. Flags are
// set before any cue or box, because paints are served again inside a modal box
// and must repeat nothing.
#include "game/game.h"

#include "game/sound.h"

using tanrok::game::CUE_FLAGS;
using tanrok::game::play_after_pause;
using tanrok::game::stop_sound;

void Game::TimerTick(HWND window) {
    if (elapsedSeconds == ELAPSED_LIMIT) {
        return;
    }
    elapsedSeconds += 1;
    InvalidateRect(window, nullptr, FALSE);
}

void Game::CheckGameEnd(HWND window) {
    if (tilesLeft == 0) {
        undoCount = 0;
        KillTimer(window, CLOCK_TIMER_ID);
        stop_sound();
        if (g_clearCuePlayed != 0) {
            return;
        }
        play_after_pause(clearWave, bgmSetting, CUE_FLAGS);
        g_clearCuePlayed = 1;
        return;
    }

    if (gameOver != 0) {
        return;
    }
    g_clearCuePlayed = 0;
    if (HasAnyMove()) {
        return;
    }
    undoCount = 0;
    KillTimer(window, CLOCK_TIMER_ID);
    gameOver = 1;
    stop_sound();
    play_after_pause(deadEndWave, bgmSetting, CUE_FLAGS);
    MessageBoxW(window, TEXT("Game Over.\n  Select [File]-[New] for new game."), TEXT("Tanrok for CE"), MB_OK);
}
