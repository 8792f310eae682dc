// The menu commands: OnCommand's dispatch, and the option commands and About box,
// which are members of the Game. New and Quit ask first; the level and music
// commands always arm the record check, Gravity never does.
#include <commctrl.h>

#include "app/main_window.h"
#include "game/game.h"
#include "globals/globals.h"
#include "res/resource.h"
#include "scores/high_scores.h"

void OnCommand(HWND window, int id) {
    switch (id) {
    case IDM_FILE_UNDO:
        if (g_game != nullptr) {
            g_game->Undo(window);
        }
        break;
    case IDM_FILE_QUIT:
        if (MessageBoxW(window, TEXT("Really Quit ?"), TEXT("[File]-[Quit]"), MB_YESNO) == IDNO) {
            break;
        }
        // The window is left standing: after the loop WinMain stops the sound and
        // saves the settings, and the process ends.
        KillTimer(window, CLOCK_TIMER_ID);
        PostQuitMessage(0);
        break;
    case IDM_HELP_ABOUT:
        if (g_game != nullptr) {
            g_game->ShowAbout(window);
        }
        break;
    case IDM_FILE_NEW:
        if (g_game == nullptr) {
            break;
        }
        if (MessageBoxW(window, TEXT("New Game ?"), TEXT("[File]-[New]"), MB_YESNO) == IDNO) {
            break;
        }
        g_game->StartNewGame(window);
        g_scoreCheckArmed = 1;
        break;
    case IDM_OPTION_GRAVITY:
        if (g_game != nullptr) {
            g_game->ToggleGravity(window);
        }
        break;
    case IDM_FILE_HINT:
        if (g_game != nullptr) {
            g_game->ShowHint(window);
        }
        break;
    case IDM_FILE_HIGHSCORE:
        ShowHighScores();
        break;
    case IDM_OPTION_EASY:
    case IDM_OPTION_NORMAL:
        // Stored and armed even when the level does not change.
        if (g_game != nullptr) {
            g_difficultySetting = id;
            g_game->ChangeDifficulty(window, id);
            g_scoreCheckArmed = 1;
        }
        break;
    case IDM_OPTION_BGM_ON:
    case IDM_OPTION_BGM_OFF:
        if (g_game != nullptr) {
            g_bgmSetting = id;
            g_game->ChangeBgm(window, id);
            g_scoreCheckArmed = 1;
        }
        break;
    default:
        break;
    }
}

// Every toggle deals a new board: the game in progress is given up.
void Game::ToggleGravity(HWND window) {
    HMENU menu = CommandBar_GetMenu(commandBar, 0);
    if (gravityOn == 0) {
        CheckMenuItem(menu, IDM_OPTION_GRAVITY, MF_CHECKED);
        NewDeal();
        gravityOn = 1;
    } else {
        CheckMenuItem(menu, IDM_OPTION_GRAVITY, MF_UNCHECKED);
        NewDeal();
        gravityOn = 0;
    }
    InvalidateRect(window, nullptr, TRUE);
}

void Game::ChangeDifficulty(HWND window, int32_t id) {
    if (difficulty == id) {
        return;
    }
    // The level is stored before the deal, which lays the board out by it.
    SetDifficulty(CommandBar_GetMenu(commandBar, 0), id);
    NewDeal();
    InvalidateRect(window, nullptr, TRUE);
}

// The music is switched only by the deal, which stops any sound and starts the
// music again when it is on.
void Game::ChangeBgm(HWND window, int32_t id) {
    if (bgmSetting == id) {
        return;
    }
    SetBgm(CommandBar_GetMenu(commandBar, 0), id);
    NewDeal();
    InvalidateRect(window, nullptr, TRUE);
}

void Game::ShowAbout(HWND window) {
    MessageBoxW(window, TEXT("Tanrok for CE ver 0.20\n  (SVGA edition)\n  Rebuilt in C++20 to play on the desktop"),
                TEXT("About Tanrok for CE"), MB_OK);
}
