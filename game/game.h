// The one Game object of Tanrok: the board, the undo history, the selection, the
// hint marks, the clock, the options and the handles of the drawing passes, with
// every game-rule, drawing and option operation as a member. The window handlers
// (app/) reach it through g_game; its drawing members live in view/, its option
// commands in app/, everything else in game/.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "globals/globals.h"
#include "res/resource.h"

// The board: 20 columns x 10 rows of cell codes, stored column after column.
inline constexpr int32_t BOARD_COLUMNS = 20;
inline constexpr int32_t BOARD_ROWS = 10;
inline constexpr int32_t PLAY_ROWS = 8;
inline constexpr int32_t NORMAL_COLUMNS = 18;
inline constexpr int32_t EASY_COLUMNS = 9;
inline constexpr int32_t TILE_KINDS = 36;
inline constexpr int32_t HIGHLIGHT_OFFSET = 36;
inline constexpr int32_t EMPTY_CELL = 72;
inline constexpr int32_t UNDO_DEPTH = 72;
inline constexpr int32_t BOARD_CELLS = BOARD_COLUMNS * BOARD_ROWS;

// The pitch of the cells on the screen, shared by the press mapping and painting.
inline constexpr int32_t CELL_PITCH_X = 34;
inline constexpr int32_t CELL_PITCH_Y = 44;

// The clock and the sounds.
inline constexpr UINT_PTR CLOCK_TIMER_ID = 1;
inline constexpr UINT CLOCK_PERIOD_MS = 1000;
inline constexpr int32_t ELAPSED_LIMIT = 9999;
inline constexpr DWORD SOUND_DELAY_MS = 500;

// The playfield and the tile images, as painting lays them out.
inline constexpr int32_t PLAYFIELD_WIDTH = 800;
inline constexpr int32_t PLAYFIELD_HEIGHT = 600;
inline constexpr int32_t BOARD_INSET = 46;
inline constexpr int32_t TILE_IMAGE_WIDTH = 40;
inline constexpr int32_t TILE_IMAGE_HEIGHT = 50;
inline constexpr int32_t TILE_SHEET_COLUMNS = 9;

class Game {
public:
    // ---- construction and the deal (game/game.cpp) ----
    Game(HINSTANCE instance, HWND mainWindow, HWND commandBar);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void SetDifficulty(HMENU menu, int32_t id);
    void SetBgm(HMENU menu, int32_t id);
    void NewDeal();

    // ---- the connection rule (game/connect.cpp) ----
    bool RowRunClear(int32_t firstColumn, int32_t lastColumn, int32_t row) const;
    bool ColumnRunClear(int32_t column, int32_t firstRow, int32_t lastRow) const;
    bool ConnectViaRow(int32_t column1, int32_t row1, int32_t column2, int32_t row2) const;
    bool ConnectViaColumn(int32_t column1, int32_t row1, int32_t column2, int32_t row2) const;
    bool CanConnect(int32_t column1, int32_t row1, int32_t column2, int32_t row2) const;

    // ---- the player's move (game/move.cpp) ----
    void OnClick(HWND window, int32_t x, int32_t y);
    void ApplyGravity();

    // ---- the undo history (game/undo.cpp) ----
    void PushUndo();
    void Undo(HWND window);

    // ---- the move search (game/search.cpp) ----
    bool HasAnyMove() const;
    void ShowHint(HWND window);

    // ---- the life of a game (game/lifecycle.cpp) ----
    void TimerTick(HWND window);
    void CheckGameEnd(HWND window);
    void StartNewGame(HWND window);

    // ---- painting (view/) ----
    void Paint(HWND window);
    void ResetBackBuffer(HWND window);
    void BeginPanelPass(HWND window, HDC& backSurface, HDC& sheetSurface);
    void EndPanelPass(HWND window, HDC backSurface, HDC sheetSurface);
    void BeginTilePass(HWND window, HDC& backSurface, HDC& sheetSurface);
    void EndTilePass(HWND window, HDC backSurface, HDC sheetSurface);
    void DrawBackground(HDC backSurface, HDC sheetSurface, const RECT& clientRect);
    void DrawPanel(HDC backSurface, HDC sheetSurface);
    void DrawTiles(HDC backSurface, HDC sheetSurface);

    // ---- the option commands (app/) ----
    void ToggleGravity(HWND window);
    void ChangeDifficulty(HWND window, int32_t id);
    void ChangeBgm(HWND window, int32_t id);
    void ShowAbout(HWND window);

    // ---- the fields, in their fixed order ----
    int32_t board[BOARD_CELLS];                  // cell (c, r) is board[c * BOARD_ROWS + r]
    int32_t undoSlots[UNDO_DEPTH][BOARD_CELLS];  // slot k (1..72) is undoSlots[k - 1]
    int32_t undoCount;
    HWND commandBar;
    BYTE selectionActive;
    int32_t selectedColumn;
    int32_t selectedRow;
    int32_t tilesLeft;
    BYTE gameOver;
    BYTE gravityOn;
    BYTE hintShown;
    int32_t hintColumn1;
    int32_t hintRow1;
    int32_t hintColumn2;
    int32_t hintRow2;
    int32_t elapsedSeconds;
    BYTE timerRunning;
    int32_t difficulty;
    int32_t bgmSetting;
    LPCVOID bgmWave;
    LPCVOID deadEndWave;
    LPCVOID clearWave;
    HDC scratchDC;
    HGDIOBJ prevBackObject;
    HGDIOBJ prevPanelObject;
    HGDIOBJ prevBackObject2;
    HGDIOBJ prevTileObject;
};

// The cell index of (column, row) in board and in every snapshot.
constexpr int32_t CellIndex(int32_t column, int32_t row) { return column * BOARD_ROWS + row; }
