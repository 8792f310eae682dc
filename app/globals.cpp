// Definitions of the program's own globals (see globals.h). Everything starts
// empty except the record check, which is armed from the first cleared board on.
#include "app/globals.h"

HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;
HWND g_commandBar = nullptr;
WCHAR g_playerName[PLAYER_NAME_UNITS] = {};
BYTE g_scoreCheckArmed = 1;
