// The program's shared globals: those the game rules, painting and the window
// handlers share (the one Game, the playfield's origin, the drawing passes'
// bitmaps, the two settings as the score file holds them, the clear cue), and the
// program's own (the module, the main window, its command bar, the last name
// typed into the name dialog and the arming of the record check). The game, the
// score operations and the shell all read them, so they sit below all three.
#pragma once

#include <windows.h>

#include <cstdint>

class Game;

extern Game* g_game;
extern RECT g_playOrigin;
extern HBITMAP g_panelBitmap;
extern HBITMAP g_tileBitmap;
extern HBITMAP g_backBuffer;
extern int32_t g_difficultySetting;
extern int32_t g_bgmSetting;
extern int32_t g_clearCuePlayed;

inline constexpr int PLAYER_NAME_UNITS = 10;

extern HINSTANCE g_instance;
extern HWND g_mainWindow;
extern HWND g_commandBar;
extern WCHAR g_playerName[PLAYER_NAME_UNITS];
extern BYTE g_scoreCheckArmed;
