// The globals that the game rules, painting and the window handlers share. They
// live with the game library so that it links by itself, in tests and tools too.
#include "game/game.h"

Game* g_game = nullptr;
RECT g_playOrigin = {0, 0, 0, 0};
HBITMAP g_panelBitmap = nullptr;
HBITMAP g_tileBitmap = nullptr;
HBITMAP g_backBuffer = nullptr;
int32_t g_difficultySetting = 0;
int32_t g_bgmSetting = 0;
int32_t g_clearCuePlayed = 0;
