// The program's own globals: the module, the main window, its command bar, the
// last name typed into the name dialog and the arming of the record check. The
// shell writes them; the score operations read them, so they sit below both.
#pragma once

#include <windows.h>

inline constexpr int PLAYER_NAME_UNITS = 10;

extern HINSTANCE g_instance;
extern HWND g_mainWindow;
extern HWND g_commandBar;
extern WCHAR g_playerName[PLAYER_NAME_UNITS];
extern BYTE g_scoreCheckArmed;
