// The program's globals as a new process has them. Runners that start WinMain more
// than once in one process (the end-to-end harness, the soak) put them back before
// each start, so every run begins as a fresh program would.
#pragma once

#include "globals/globals.h"

namespace tanrok {

inline void reset_program_globals() {
    g_game = nullptr;
    g_playOrigin = RECT{};
    g_panelBitmap = nullptr;
    g_tileBitmap = nullptr;
    g_backBuffer = nullptr;
    g_difficultySetting = 0;
    g_bgmSetting = 0;
    g_clearCuePlayed = 0;
    g_instance = nullptr;
    g_mainWindow = nullptr;
    g_commandBar = nullptr;
    for (WCHAR& unit : g_playerName) {
        unit = 0;
    }
    g_scoreCheckArmed = 1;
}

}  // namespace tanrok
