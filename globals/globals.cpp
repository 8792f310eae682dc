// Definitions of the program's shared globals (see globals.h). Everything starts
// empty except the record check, which is armed from the first cleared board on.
#include "globals/globals.h"

Game* g_game = nullptr;
RECT g_playOrigin = {0, 0, 0, 0};
HBITMAP g_panelBitmap = nullptr;
HBITMAP g_tileBitmap = nullptr;
HBITMAP g_backBuffer = nullptr;
int32_t g_difficultySetting = 0;
int32_t g_bgmSetting = 0;
int32_t g_clearCuePlayed = 0;

HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;
HWND g_commandBar = nullptr;
WCHAR g_playerName[PLAYER_NAME_UNITS] = {};
BYTE g_scoreCheckArmed = 1;
