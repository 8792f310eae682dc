// Construction and destruction of the one Game, the two option setters that keep
// the menu's check marks, and the deal: music restart, fill, shuffle and the reset
// of a game's counters and flags.
#include "game/game.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "game/sound.h"

using tanrok::game::MUSIC_FLAGS;
using tanrok::game::play_after_pause;
using tanrok::game::stop_sound;

Game::Game(HINSTANCE instance, HWND mainWindow, HWND commandBar)
    : board{},
      undoSlots{},
      undoCount(0),
      commandBar(nullptr),
      selectionActive(0),
      selectedColumn(0),
      selectedRow(0),
      tilesLeft(0),
      gameOver(0),
      gravityOn(0),
      hintShown(0),
      hintColumn1(0),
      hintRow1(0),
      hintColumn2(0),
      hintRow2(0),
      elapsedSeconds(0),
      timerRunning(0),
      difficulty(0),
      bgmSetting(0),
      bgmWave(nullptr),
      deadEndWave(nullptr),
      clearWave(nullptr),
      scratchDC(nullptr),
      prevBackObject(nullptr),
      prevPanelObject(nullptr),
      prevBackObject2(nullptr),
      prevTileObject(nullptr) {
    // Nothing reads the board before the first deal; an empty one keeps it defined.
    std::fill(std::begin(board), std::end(board), EMPTY_CELL);

    g_panelBitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_PANEL));
    g_tileBitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_TILES));

    this->commandBar = commandBar;

    // The playfield is centred on the screen below the command bar, once for the
    // life of the program. The halvings truncate toward zero, as the device did.
    // The window handle is still empty here, so the query fails and leaves the
    // rectangle alone: it starts from zero so that left and top are 0 either way.
    g_playOrigin = RECT{0, 0, 0, 0};
    GetClientRect(mainWindow, &g_playOrigin);
    const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int32_t barHeight = CommandBar_Height(commandBar);
    g_playOrigin.top = g_playOrigin.top + barHeight + (screenHeight - PLAYFIELD_HEIGHT) / 2;
    g_playOrigin.left = g_playOrigin.left + (screenWidth - PLAYFIELD_WIDTH) / 2;

    bgmWave = LoadResource(instance, FindResourceW(instance, MAKEINTRESOURCEW(IDR_WAVE_BGM), TEXT("WAVE")));
    deadEndWave = LoadResource(instance, FindResourceW(instance, MAKEINTRESOURCEW(IDR_WAVE_DEADEND), TEXT("WAVE")));
    clearWave = LoadResource(instance, FindResourceW(instance, MAKEINTRESOURCEW(IDR_WAVE_CLEAR), TEXT("WAVE")));

    gravityOn = 0;

    HMENU menu = CommandBar_GetMenu(commandBar, 0);
    CheckMenuItem(menu, IDM_OPTION_GRAVITY, MF_UNCHECKED);
    SetDifficulty(menu, g_difficultySetting);
    SetBgm(menu, g_bgmSetting);
}

Game::~Game() {
    if (g_panelBitmap != nullptr) {
        DeleteObject(g_panelBitmap);
    }
    if (g_tileBitmap != nullptr) {
        DeleteObject(g_tileBitmap);
    }
    if (g_backBuffer != nullptr) {
        DeleteObject(g_backBuffer);
    }
}

void Game::SetDifficulty(HMENU menu, int32_t id) {
    difficulty = id;
    if (id == IDM_OPTION_EASY) {
        CheckMenuItem(menu, IDM_OPTION_EASY, MF_CHECKED);
        CheckMenuItem(menu, IDM_OPTION_NORMAL, MF_UNCHECKED);
    } else if (id == IDM_OPTION_NORMAL) {
        CheckMenuItem(menu, IDM_OPTION_EASY, MF_UNCHECKED);
        CheckMenuItem(menu, IDM_OPTION_NORMAL, MF_CHECKED);
    }
}

void Game::SetBgm(HMENU menu, int32_t id) {
    bgmSetting = id;
    if (id == IDM_OPTION_BGM_ON) {
        CheckMenuItem(menu, IDM_OPTION_BGM_ON, MF_CHECKED);
        CheckMenuItem(menu, IDM_OPTION_BGM_OFF, MF_UNCHECKED);
    } else if (id == IDM_OPTION_BGM_OFF) {
        CheckMenuItem(menu, IDM_OPTION_BGM_ON, MF_UNCHECKED);
        CheckMenuItem(menu, IDM_OPTION_BGM_OFF, MF_CHECKED);
    }
}

void Game::NewDeal() {
    // Every deal starts the music again from its beginning.
    stop_sound();
    play_after_pause(bgmWave, bgmSetting, MUSIC_FLAGS);

    std::fill(std::begin(board), std::end(board), EMPTY_CELL);

    const int32_t columns = difficulty == IDM_OPTION_EASY ? EASY_COLUMNS : NORMAL_COLUMNS;

    for (int32_t c = 1; c <= columns; ++c) {
        for (int32_t r = 1; r <= PLAY_ROWS; ++r) {
            board[CellIndex(c, r)] = r <= PLAY_ROWS / 2 ? 2 * (c - 1) : 2 * (c - 1) + 1;
        }
    }

    // Two values per cell, the column's first; the remainder is of the unsigned value.
    for (int32_t c = 1; c <= columns; ++c) {
        for (int32_t r = 1; r <= PLAY_ROWS; ++r) {
            const DWORD r1 = Random();
            const DWORD r2 = Random();
            const int32_t targetColumn = 1 + static_cast<int32_t>(r1 % static_cast<DWORD>(columns));
            const int32_t targetRow = 1 + static_cast<int32_t>(r2 & 7u);
            std::swap(board[CellIndex(c, r)], board[CellIndex(targetColumn, targetRow)]);
        }
    }

    selectionActive = 0;
    undoCount = 0;
    tilesLeft = PLAY_ROWS * columns;
    gameOver = 0;
    hintShown = 0;
    elapsedSeconds = 0;
    timerRunning = 0;
}
